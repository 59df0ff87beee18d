#pragma once
// Which FFmpeg encoder, pixel format, profile and format code stand for each export codec.

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstdint>

#include "media/export_preset.hpp"

struct AVCodec;

namespace media::ffmpeg {

struct VideoEncoderChoice {
    const char* encoder;
    AVPixelFormat pixel_format;
    std::uint32_t tag;  // the sample entry's format code, 0 for the muxer's own choice
    int profile;        // FF_PROFILE_UNKNOWN for the encoder's default
};

// Null for HEVC with transparency, which no encoder here writes.
const VideoEncoderChoice* video_encoder_choice(ExportCodec codec);

// The encoder of `codec` when this build has it, else null.
const AVCodec* find_video_encoder(ExportCodec codec);
const AVCodec* find_aac_encoder();

}  // namespace media::ffmpeg
