/*
 * Maps an export codec to its encoder settings through a constant table, then looks the encoder up
 * in libavcodec by name. Null comes back both for a codec without an encoder and for an encoder
 * this FFmpeg build lacks.
 */
#include "ffmpeg/encoder_choice.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <array>

namespace media::ffmpeg {
namespace {

// Puts the first character in the lowest byte, as FFmpeg's MKTAG does: "avc1" gives 0x31637661.
constexpr std::uint32_t tag(const char (&t)[5]) {
    return std::uint32_t(std::uint8_t(t[0])) | std::uint32_t(std::uint8_t(t[1])) << 8 |
           std::uint32_t(std::uint8_t(t[2])) << 16 | std::uint32_t(std::uint8_t(t[3])) << 24;
}

// prores_ks profiles: 0 proxy, 1 LT, 2 standard, 3 HQ, 4 4444.
constexpr std::array<VideoEncoderChoice, export_codec_count> choices{{
    {"libx264", AV_PIX_FMT_YUV420P, tag("avc1"), FF_PROFILE_H264_HIGH},
    {"libx265", AV_PIX_FMT_YUV420P, tag("hvc1"), FF_PROFILE_UNKNOWN},
    {nullptr, AV_PIX_FMT_NONE, 0, FF_PROFILE_UNKNOWN},
    {"prores_ks", AV_PIX_FMT_YUV422P10LE, tag("apcn"), 2},
    {"prores_ks", AV_PIX_FMT_YUV422P10LE, tag("apch"), 3},
    {"prores_ks", AV_PIX_FMT_YUV422P10LE, tag("apcs"), 1},
    {"prores_ks", AV_PIX_FMT_YUV422P10LE, tag("apco"), 0},
    {"prores_ks", AV_PIX_FMT_YUVA444P10LE, tag("ap4h"), 4},
    {"mjpeg", AV_PIX_FMT_YUVJ420P, 0, FF_PROFILE_UNKNOWN},
}};

}  // namespace

const VideoEncoderChoice* video_encoder_choice(ExportCodec codec) {
    // The enum's value is the row index, so the table's rows must stay in ExportCodec's order.
    const VideoEncoderChoice& c = choices[static_cast<std::size_t>(codec)];
    return c.encoder == nullptr ? nullptr : &c;
}

const AVCodec* find_video_encoder(ExportCodec codec) {
    const VideoEncoderChoice* c = video_encoder_choice(codec);
    return c == nullptr ? nullptr : avcodec_find_encoder_by_name(c->encoder);
}

const AVCodec* find_aac_encoder() {
    return avcodec_find_encoder_by_name("aac");
}

}  // namespace media::ffmpeg
