/*
 * Sorts FFmpeg's negative return codes into the errors a decode reports, and tells the packet loop
 * which codes end it and which only cost a packet.
 */
#include "decode/decoder_error.hpp"

extern "C" {
#include <libavutil/error.h>
}

#include "media/ffmpeg/input.hpp"

namespace audio {
namespace {

using base::AudioError;
using base::AudioErrorKind;

// errno values are small; FFmpeg's own codes are four-character tags.
bool is_errno_code(int code) {
    // AVERROR(EIO), -5 on Linux, falls inside; a tag packs four bytes into one number and lies far
    // below -4096.
    return code < 0 && code > -4096;
}

}  // namespace

AudioError map_decoder_error(int code) {
    // Goes first because this is a tagged code, which would otherwise reach the last return.
    if (code == AVERROR_EOF)
        return AudioError::with_detail(AudioErrorKind::Damaged, "file ends early");
    if (is_errno_code(code)) return AudioError::io(base::IoError::from_errno(AVUNERROR(code)));
    if (code == AVERROR_DECODER_NOT_FOUND || code == AVERROR_DEMUXER_NOT_FOUND ||
        code == AVERROR_PATCHWELCOME)
        return AudioError::with_detail(AudioErrorKind::Unsupported,
                                       media::ffmpeg::error_text(code));
    return AudioError::with_detail(AudioErrorKind::Damaged, media::ffmpeg::error_text(code));
}

bool is_end_of_input(int code) {
    return code == AVERROR_EOF;
}

bool is_damaged_read(int code) {
    return code == AVERROR_INVALIDDATA;
}

bool is_damaged_decode(int code) {
    return code == AVERROR_INVALIDDATA || is_errno_code(code);
}

}  // namespace audio
