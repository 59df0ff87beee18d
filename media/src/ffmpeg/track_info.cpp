#include "ffmpeg/track_info.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>

namespace media::ffmpeg {
namespace {

FourCc tag_code(std::uint32_t tag) {
    return {std::uint8_t(tag), std::uint8_t(tag >> 8), std::uint8_t(tag >> 16),
            std::uint8_t(tag >> 24)};
}

// The format code that containers without four-character codes stand for.
std::optional<FourCc> video_code_of(AVCodecID id) {
    switch (id) {
        case AV_CODEC_ID_H264:
            return fourcc("avc1");
        case AV_CODEC_ID_HEVC:
            return fourcc("hvc1");
        case AV_CODEC_ID_PRORES:
            return fourcc("apcn");
        case AV_CODEC_ID_AV1:
            return fourcc("av01");
        case AV_CODEC_ID_VP8:
            return fourcc("vp08");
        case AV_CODEC_ID_VP9:
            return fourcc("vp09");
        case AV_CODEC_ID_MJPEG:
            return fourcc("jpeg");
        case AV_CODEC_ID_MPEG1VIDEO:
        case AV_CODEC_ID_MPEG2VIDEO:
            return fourcc("mp2v");
        case AV_CODEC_ID_MPEG4:
            return fourcc("mp4v");
        case AV_CODEC_ID_DNXHD:
            return fourcc("AVdn");
        case AV_CODEC_ID_PNG:
            return fourcc("png ");
        default:
            return std::nullopt;
    }
}

std::optional<FourCc> audio_code_of(AVCodecID id) {
    if (id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT) return fourcc("lpcm");
    switch (id) {
        case AV_CODEC_ID_AAC:
            return fourcc("mp4a");
        case AV_CODEC_ID_ALAC:
            return fourcc("alac");
        case AV_CODEC_ID_MP3:
            return fourcc(".mp3");
        case AV_CODEC_ID_OPUS:
            return fourcc("opus");
        case AV_CODEC_ID_AC3:
            return fourcc("ac-3");
        case AV_CODEC_ID_EAC3:
            return fourcc("ec-3");
        case AV_CODEC_ID_FLAC:
            return fourcc("fLaC");
        default:
            return std::nullopt;
    }
}

// The container's own code when it names a known codec, else the codec's code, else the
// container's code or the codec's name as four characters.
template <class Codec>
Codec codec_of(const AVCodecParameters* par, std::optional<FourCc> (*code_of)(AVCodecID)) {
    const Codec tagged = Codec::from_fourcc(tag_code(par->codec_tag));
    if (par->codec_tag != 0 && tagged.kind != Codec::Kind::Other) return tagged;
    if (const auto code = code_of(par->codec_id)) return Codec::from_fourcc(*code);
    if (par->codec_tag != 0) return tagged;
    std::string name = avcodec_get_name(par->codec_id);
    name.resize(4, ' ');
    return Codec{Codec::Kind::Other, name};
}

base::Time stream_time(std::int64_t value, AVRational base) {
    if (value == AV_NOPTS_VALUE || base.den <= 0) return {};
    return base::Time::normalize(__int128{value} * base.num, base.den);
}

std::uint16_t rotation_of(const AVStream* stream) {
    std::size_t size = 0;
    const auto* raw = reinterpret_cast<const std::int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (raw == nullptr || size < 9 * sizeof(std::int32_t)) return 0;
    const auto near = [](std::int32_t fixed, double want) {
        return std::abs(fixed / 65536.0 - want) < 0.001;
    };
    const std::int32_t a = raw[0], b = raw[1], c = raw[3], d = raw[4];
    if (near(a, 0) && near(b, 1) && near(c, -1) && near(d, 0)) return 90;
    if (near(a, -1) && near(b, 0) && near(c, 0) && near(d, -1)) return 180;
    if (near(a, 0) && near(b, -1) && near(c, 1) && near(d, 0)) return 270;
    return 0;
}

PixelAspect aspect_of(const AVStream* stream) {
    AVRational sar = stream->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0) sar = stream->codecpar->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0) return {};
    const int g = std::gcd(sar.num, sar.den);
    const int h = sar.num / g, v = sar.den / g;
    if (h >= 1000 || v >= 1000) return {};
    return PixelAspect{static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(v)};
}

}  // namespace

bool is_picture_track(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

bool is_sound_track(const AVStream* stream) {
    return stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
}

bool has_alpha_beside(const AVStream* stream) {
    const AVCodecID id = stream->codecpar->codec_id;
    const AVDictionaryEntry* mode = av_dict_get(stream->metadata, "alpha_mode", nullptr, 0);
    return (id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9) && mode != nullptr &&
           std::string_view(mode->value) == "1";
}

VideoTrackInfo video_track_info(const AVStream* stream) {
    const AVCodecParameters* par = stream->codecpar;
    VideoTrackInfo v;
    v.width = static_cast<std::uint32_t>(std::max(par->width, 0));
    v.height = static_cast<std::uint32_t>(std::max(par->height, 0));
    v.codec = codec_of<VideoCodec>(par, video_code_of);
    const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(par->format));
    v.has_alpha = tag_code(par->codec_tag) == fourcc("ap4x") ||
                  (pixels != nullptr && (pixels->flags & AV_PIX_FMT_FLAG_ALPHA) != 0) ||
                  has_alpha_beside(stream);
    v.colour = colour_from_h273(static_cast<std::uint16_t>(par->color_primaries),
                                static_cast<std::uint16_t>(par->color_trc),
                                static_cast<std::uint16_t>(par->color_space),
                                par->color_range == AVCOL_RANGE_JPEG);

    const AVRational avg = stream->avg_frame_rate, base = stream->r_frame_rate;
    const double nominal = avg.num > 0 && avg.den > 0 ? av_q2d(avg)
                           : base.den > 0             ? av_q2d(base)
                                                      : 0.0;
    v.frame_rate = snap_frame_rate(nominal);
    if (base.num > 0 && base.den > 0) {
        const double fastest = av_q2d(base);
        if (nominal > 0.0 && std::abs(fastest - nominal) / nominal > 0.01)
            v.cadence = {FrameCadence::Kind::Variable, 0.0, fastest};
        else
            v.cadence.kind = FrameCadence::Kind::Constant;
    }
    v.rotation = rotation_of(stream);
    v.duration = stream_time(stream->duration, stream->time_base);
    v.track_id = static_cast<std::uint32_t>(std::max(stream->id, 0));
    v.pixel_aspect = aspect_of(stream);
    return v;
}

AudioTrackInfo audio_track_info(const AVStream* stream) {
    const AVCodecParameters* par = stream->codecpar;
    AudioTrackInfo a;
    a.codec = codec_of<AudioCodec>(par, audio_code_of);
    a.channels = static_cast<std::uint32_t>(std::max(par->ch_layout.nb_channels, 0));
    a.sample_rate = static_cast<std::uint32_t>(std::clamp(par->sample_rate, 0, 10000000));
    a.duration = stream_time(stream->duration, stream->time_base);
    a.track_id = static_cast<std::uint32_t>(std::max(stream->id, 0));
    if (const AVDictionaryEntry* lang = av_dict_get(stream->metadata, "language", nullptr, 0)) {
        if (std::string_view(lang->value) != "und" && lang->value[0] != '\0')
            a.language = lang->value;
    }
    return a;
}

base::Time container_duration(const AVFormatContext* context) {
    return stream_time(context->duration, AVRational{1, AV_TIME_BASE});
}

}  // namespace media::ffmpeg
