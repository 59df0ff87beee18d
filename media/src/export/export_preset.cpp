/*
 * Holds the fixed table of export presets with the names and file extensions shown for them, and
 * decides which presets this computer can carry out. The FFmpeg encoders are probed once and the
 * result is kept; `can_export` then compares a preset, or the codec chosen in its place, with that
 * result. The name table and the probing loop both use the numeric values of ExportCodec, so they
 * depend on its order.
 */
#include "media/export_preset.hpp"

#include <algorithm>
#include <array>

#include "ffmpeg/encoder_choice.hpp"

namespace media {
namespace {

using C = ExportCodec;
using K = ExportContainer;

// Fields are positional: id, shown name, container, codec, size, highest frame rate, bit rate,
// sound. An empty codec means no picture, an empty size the sequence's own, and an empty bit rate
// encoding by quality.
constexpr std::array<ExportPreset, 11> presets{{
    {"youtube_1080p",
     "YouTube 1080p",
     K::Mpeg4,
     C::H264,
     PictureSize{1920, 1080},
     {},
     12000,
     AacSound{320}},
    {"youtube_4k",
     "YouTube 4K",
     K::Mpeg4,
     C::Hevc,
     PictureSize{3840, 2160},
     {},
     40000,
     AacSound{320}},
    {"instagram_reel", "Instagram Reel", K::Mpeg4, C::H264, PictureSize{1080, 1920}, 30, 8000,
     AacSound{256}},
    {"tiktok", "TikTok", K::Mpeg4, C::H264, PictureSize{1080, 1920}, 60, 10000, AacSound{256}},
    {"web_small", "Web, small file", K::Mpeg4, C::H264, PictureSize{1280, 720}, 30, 3000,
     AacSound{128}},
    {"same_as_sequence", "Same as the sequence", K::Mpeg4, C::H264, {}, {}, {}, AacSound{256}},
    {"smaller_hevc",
     "Same as the sequence, smaller file",
     K::Mpeg4,
     C::Hevc,
     {},
     {},
     {},
     AacSound{256}},
    {"master_prores",
     "Master for further editing (ProRes)",
     K::QuickTime,
     C::ProRes422,
     {},
     {},
     {},
     PcmSound{24}},
    {"transparent_prores",
     "With transparency (ProRes 4444)",
     K::QuickTime,
     C::ProRes4444,
     {},
     {},
     {},
     PcmSound{24}},
    {"transparent_hevc",
     "With transparency, small file (HEVC)",
     K::QuickTime,
     C::HevcWithAlpha,
     {},
     {},
     {},
     AacSound{256}},
    {"audio_aac", "Sound only (AAC)", K::M4a, {}, {}, {}, {}, AacSound{256}},
}};

// Indexed by the enum's value, so a codec added or moved in ExportCodec needs the same change
// here.
constexpr std::array<std::string_view, export_codec_count> codec_names{
    "H.264",         "HEVC",          "HEVC with transparency", "ProRes 422",
    "ProRes 422 HQ", "ProRes 422 LT", "ProRes 422 Proxy",       "ProRes 4444",
    "Motion JPEG",
};

}  // namespace

std::string_view display_name(ExportContainer container) {
    switch (container) {
        case K::Mpeg4:
            return "MPEG-4";
        case K::QuickTime:
            return "QuickTime";
        case K::M4a:
            return "M4A";
    }
    // Reached only by a value that is none of the enumerators.
    return "MPEG-4";
}

std::string_view file_extension(ExportContainer container) {
    switch (container) {
        case K::Mpeg4:
            return "mp4";
        case K::QuickTime:
            return "mov";
        case K::M4a:
            return "m4a";
    }
    return "mp4";
}

std::string_view display_name(ExportCodec codec) {
    return codec_names[static_cast<std::size_t>(codec)];
}

bool is_prores(ExportCodec codec) {
    // Works by enum order: the ProRes codecs must stay contiguous, with ProRes422 first and
    // ProRes4444 last.
    return codec >= C::ProRes422 && codec <= C::ProRes4444;
}

const ExportPreset* ExportPreset::by_id(std::string_view id) {
    // The match is exact. The pointer leads into the static table, so it stays valid and the
    // caller does not own it.
    for (const ExportPreset& p : presets)
        if (p.id == id) return &p;
    return nullptr;
}

std::span<const ExportPreset> ExportPreset::all() {
    return presets;
}

bool ExportEncoders::has(ExportCodec codec) const {
    return std::find(codecs.begin(), codecs.end(), codec) != codecs.end();
}

bool ExportEncoders::can_export(const ExportPreset& preset,
                                std::optional<ExportCodec> codec_override) const {
    // The override replaces the preset's codec in the check, so a preset whose own encoder is
    // absent passes if the chosen one is there.
    const std::optional<ExportCodec> codec = codec_override ? codec_override : preset.codec;
    if (codec && !has(*codec)) return false;
    // Only sound that is present and not PCM needs the AAC encoder; "master_prores" therefore
    // passes without it.
    return !preset.sound || std::holds_alternative<PcmSound>(*preset.sound) || aac;
}

ExportEncoders available_export_codecs() {
    // Initialised on the first call, once even when threads race for it; later calls return a copy
    // without probing again.
    static const ExportEncoders probed = [] {
        ExportEncoders out;
        for (int i = 0; i < export_codec_count; ++i) {
            const auto codec = static_cast<ExportCodec>(i);
            if (ffmpeg::find_video_encoder(codec) != nullptr) out.codecs.push_back(codec);
        }
        out.aac = ffmpeg::find_aac_encoder() != nullptr;
        return out;
    }();
    return probed;
}

}  // namespace media
