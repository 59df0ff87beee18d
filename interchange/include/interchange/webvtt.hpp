#pragma once
// WebVTT captions, read from text and written as text.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "document/sequence.hpp"

namespace interchange {

// The cues of WebVTT text in text order, all or none. The text is cut into blocks at every
// "\n\n"; the first block that is not blank is the header and must begin with "WEBVTT", else
// Parse "not a WebVTT file". Blocks starting with NOTE, STYLE or REGION are skipped; a cue is
// an optional identifier line, the timing line and its text lines, blank ones passed over.
// The first voice span "<v name>" (or "<v.class name>") of a cue gives its speaker, with its
// entities decoded. Failures as read_subtitles gives them.
std::expected<std::vector<document::Caption>, base::MediaError> read_webvtt(
    std::string_view text, const base::MediaLimits& limits);

// "WEBVTT", a blank line, then for each caption "HH:MM:SS.mmm --> HH:MM:SS.mmm", its text lines
// that are not blank with "&", "<" and ">" escaped, a present speaker as "<v speaker>" before
// them (escaped, its control characters as spaces), and a blank line. Lines end in "\n".
std::string write_webvtt(std::span<const document::Caption> captions);

}  // namespace interchange
