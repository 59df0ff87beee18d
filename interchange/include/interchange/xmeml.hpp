#pragma once
// FCP 7 XML (xmeml version 5, the form Premiere Pro imports): one sequence written with its
// tracks of clip items, files, dissolves and markers, and such a document read into a new
// sequence.

#include <cstdint>
#include <expected>
#include <string_view>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "document/project.hpp"
#include "interchange/timeline_result.hpp"

namespace interchange {

// The largest frame number, either side of zero, that the reader takes.
inline constexpr std::int64_t xmeml_max_frame_number = 400000000;

// The sequence `sequence` of the list; Invalid "no such sequence", Limit "the sequence is too
// large for this kind of file" for a document its reader would refuse under timeline_limits or
// for a frame number past xmeml_max_frame_number. Markers before the sequence's start are left
// out, and said so. The warnings are sorted without repeats.
std::expected<TimelineText, base::MediaError> write_xmeml(const document::MediaList& media,
                                                          const document::SequenceList& sequences,
                                                          std::uint64_t sequence);

// A new sequence of the project from the document's first top-level sequence, with media items
// for the files it describes; their files are not opened. A document type declaration is
// skipped and no entity but the predefined and numeric ones is expanded. The warnings are
// sorted without repeats. A failed read adds no sequence; media items and ids drawn stay.
std::expected<TimelineRead, base::MediaError> read_xmeml(document::Project& project,
                                                         std::string_view text,
                                                         const base::MediaLimits& limits);

}  // namespace interchange
