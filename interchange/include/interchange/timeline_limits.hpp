#pragma once
// The limits under which timeline files are read, which the writers keep too, so that whatever
// sequence a writer takes reads back.

#include <cstdint>
#include <expected>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "interchange/timeline_files.hpp"

namespace interchange {

// The media limits with room for a sequence of the most clips in the kind: two events a clip in
// an EDL; texts of 256 MiB and 16,000,000 nodes for the two XML kinds (told apart only once
// read); texts of 512 MiB for OpenTimelineIO.
base::MediaLimits timeline_limits(TimelineFormat format);

// The most values (base::JsonTally::values) the OpenTimelineIO reader takes.
std::uint64_t json_value_limit(const base::MediaLimits& limits);

// A written file of the kind fits what its reader takes: its text, its units (XML nodes, JSON
// values or EDL events) and its clips within the kind's limits, and an XML text's nodes within
// the parser's memory for its size; Limit "the sequence is too large for this kind of file"
// otherwise.
std::expected<void, base::MediaError> check_readable(TimelineFormat format, std::uint64_t bytes,
                                                     std::uint64_t units, std::uint64_t clips);

}  // namespace interchange
