#pragma once
// FFmpeg's error codes in the decoder's terms.

#include "base/media_error.hpp"

namespace audio {

// End of file: Damaged "file ends early" (inside the packet loop it ends the loop instead);
// errno codes: Io; the codes of a missing decoder or demuxer and AVERROR_PATCHWELCOME:
// Unsupported with FFmpeg's text; every other code, bad data among them: Damaged with FFmpeg's
// text.
base::AudioError map_decoder_error(int code);

// The reader's end, which a file cut short gives as well.
bool is_end_of_input(int code);
// What the packet loop skips and counts as a damaged packet: bad data from the demuxer, and
// bad data or an I/O error from the decoder.
bool is_damaged_read(int code);
bool is_damaged_decode(int code);

}  // namespace audio
