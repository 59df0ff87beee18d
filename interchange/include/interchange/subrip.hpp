#pragma once
// SubRip captions, read from text and written as text.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/media_error.hpp"
#include "base/media_limits.hpp"
#include "document/sequence.hpp"

namespace interchange {

// The cues of SubRip text in text order, all or none. A cue is an optional line before its
// timing line ("start --> end", any settings after the end ignored), then its text lines up to
// the next blank line, each without trailing white space and markup; an end before the start
// becomes the start. Cues whose times do not read are skipped with their lines. Fails with the
// text size limit, Limit "a caption is too long", Limit "too many captions" and Parse "no
// captions were found". Captions read have no speaker.
std::expected<std::vector<document::Caption>, base::MediaError> read_subtitles(
    std::string_view text, const base::MediaLimits& limits);

// Numbered cues from 1, "HH:MM:SS,mmm --> HH:MM:SS,mmm", the text lines that are not blank
// (a present speaker first, as "speaker: ", its control characters as spaces), unescaped, and
// a blank line. Lines end in "\n"; an empty list gives "".
std::string write_subrip(std::span<const document::Caption> captions);

}  // namespace interchange
