#pragma once
// OpenTimelineIO documents: one sequence written as a timeline of tracks holding gaps, dissolves
// and clips of media files, and such a document, from this program or another, read into a new
// sequence.

#include <cstdint>
#include <expected>
#include <string_view>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "document/project.hpp"
#include "interchange/timeline_result.hpp"

namespace interchange {

// The sequence `sequence` of the list, every time at its frame rate, pretty-printed; Invalid
// "no such sequence", Limit "the sequence is too large for this kind of file" for a document its
// reader would refuse under timeline_limits. The warnings are sorted without repeats.
std::expected<TimelineText, base::MediaError> write_otio(const document::MediaList& media,
                                                         const document::SequenceList& sequences,
                                                         std::uint64_t sequence);

// A new sequence of the project from the document (a Timeline, or the first Timeline of a
// SerializableCollection) with the frame size given, its rate from the first readable range.
// A text of more values than json_value_limit is refused before it is parsed (Limit "the file
// holds too many values"), one with a value more than the limits' depth below the top one while
// or after it is parsed (Limit "the file nests too deeply"). The warnings are in the order met. A
// failed read adds no sequence; media items and ids drawn stay.
std::expected<TimelineRead, base::MediaError> read_otio(document::Project& project,
                                                        std::string_view text,
                                                        const base::MediaLimits& limits,
                                                        std::uint32_t width, std::uint32_t height);

}  // namespace interchange
