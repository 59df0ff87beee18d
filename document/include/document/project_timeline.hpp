#pragma once
// The part of a project stored under "timeline": its media items, sequences and identifier
// counter.

#include <cstdint>
#include <expected>
#include <string>

#include "base/json_value.hpp"
#include "document/media_item.hpp"
#include "document/sequence.hpp"
#include "document/shared.hpp"

namespace document {

using MediaList = SharedList<MediaItem>;
using SequenceList = SharedList<Sequence>;

struct ProjectTimeline {
    MediaList media = share_list<MediaItem>();
    SequenceList sequences = share_list<Sequence>();
    // The largest identifier handed out; a fresh one is next_id + 1.
    uint64_t next_id = 0;
    // Unknown keys of the "timeline" object, in first-read order.
    base::JsonObject extras;

    // next_id, then the media lists, the sequence lists and the extras; the same shared list or
    // record is equal without looking inside.
    bool eq(const ProjectTimeline& other) const;
};

// One object per media item, in order; the first item whose path cannot be written fails the
// whole list, so no partial list is produced.
std::expected<base::JsonValue, std::string> write_media_list(const MediaList& media);

}  // namespace document
