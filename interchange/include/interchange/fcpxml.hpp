#pragma once
// FCPXML 1.10 documents: one sequence written as a library, event and project whose spine is the
// first video track, the other tracks connected on lanes; and an FCPXML document of any version
// read into a new sequence.

#include <cstdint>
#include <expected>
#include <string_view>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "document/project.hpp"
#include "interchange/timeline_result.hpp"

namespace interchange {

// The sequence `sequence` of the list; Invalid "no such sequence", Limit "too many different
// media formats" past 32, Limit "the sequence is too large for this kind of file" for a document
// its reader would refuse under timeline_limits. The warnings are sorted without repeats.
std::expected<TimelineText, base::MediaError> write_fcpxml(const document::MediaList& media,
                                                           const document::SequenceList& sequences,
                                                           std::uint64_t sequence);

// A new sequence of the project from the first sequence of a project in the document (else
// the first sequence anywhere), with media items for its assets; their files are not opened.
// A document type declaration is skipped and no entity but the predefined and numeric ones is
// expanded. The warnings are sorted without repeats. A failed read adds no sequence; media
// items and ids drawn stay.
std::expected<TimelineRead, base::MediaError> read_fcpxml(document::Project& project,
                                                          std::string_view text,
                                                          const base::MediaLimits& limits);

}  // namespace interchange
