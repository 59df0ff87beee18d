#pragma once
// The working record of one timeline import: it builds a new sequence of a project, growing its
// tracks on demand, finding or adding media items by path and placing clips on the first track
// with room, and finally hands the sequence to the project.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/media_error.hpp"
#include "base/time.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"

namespace interchange {

// Clips go only onto track indexes 0 to this of a kind.
inline constexpr std::size_t last_clip_track = 512;

struct MediaPlace {
    std::uint64_t id = 0;
    // The item's position in the project's media list.
    std::size_t position = 0;

    friend bool operator==(const MediaPlace&, const MediaPlace&) = default;
};

// Lives for one read on one thread. Every new track, media item and clip id comes from the
// project's counter. A reader that fails drops the context: the sequence never joins the
// project, while the media items added and the ids drawn stay.
class ImportContext {
  public:
    // Indexes the project's media list by path, the first of equal paths kept.
    ImportContext(document::Sequence sequence, document::Project& project);

    // The sequence being built, for the reader to change directly.
    document::Sequence& sequence() { return sequence_; }
    // A fresh id from the project's counter.
    std::uint64_t fresh_id();

    // Appends a marker with a fresh id and the colour to the sequence, its name cut to 500
    // characters and its note to 2,000; Limit "too many markers" once the sequence holds more
    // than `max_markers`.
    std::expected<void, base::MediaError> add_marker(base::Time at, base::Time duration,
                                                     std::string_view name, std::string_view note,
                                                     std::uint64_t max_markers,
                                                     std::optional<std::string> color = {});

    // The kind's track list, with a track at `index` afterwards: new tracks, V<n> or A<n> for
    // their position n from 1, are appended until there is one.
    std::vector<document::Shared<document::Track>>& track_at(document::TrackKind kind,
                                                             std::size_t index);

    // The media item whose path equals `path` component by component (repeated separators, "."
    // components and a trailing separator make no difference), else a new item with that name,
    // path and kind, appended to the project's media list; the file is not looked at.
    MediaPlace media_for_path(const std::filesystem::path& path, std::string name,
                              document::MediaKind kind);

    // Puts the clip on the first track from `first_index` up to last_clip_track whose clips
    // leave its span free (clips that only touch leave it free), creating tracks as it goes,
    // and gives that index; Limit "too many tracks" when none has room, the clip dropped and
    // the tracks made kept. Placed clips join their track's list, in start order, in finish():
    // until then a track that received one shows only its earlier clips, and the reader adds
    // clips to it only through here.
    std::expected<std::size_t, base::MediaError> place_clip(document::TrackKind kind,
                                                            std::size_t first_index,
                                                            document::Clip clip);

    // Writes the placed clips into their tracks, appends the sequence to the project's sequence
    // list and gives its id; the caller makes it the active sequence.
    std::uint64_t finish() &&;

  private:
    // The clips of one track by start, those it had when first used and those placed since;
    // equal starts keep their order.
    using Placed = std::multimap<base::Time, document::Shared<document::Clip>>;

    std::vector<document::Shared<document::Track>>& tracks_of(document::TrackKind kind);
    Placed& placed_on(document::TrackKind kind, std::size_t index);

    document::Sequence sequence_;
    document::Project& project_;
    std::unordered_map<std::string, std::size_t> media_index_;
    std::vector<std::unique_ptr<Placed>> placed_[2];
};

}  // namespace interchange
