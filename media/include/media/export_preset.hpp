#pragma once
// The fixed table of export presets, the export choices over them, and which video codecs this
// computer can encode.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "media/picture_size.hpp"

namespace media {

enum class ExportContainer : std::uint8_t { Mpeg4 = 0, QuickTime = 1, M4a = 2 };

// "MPEG-4", "QuickTime", "M4A".
std::string_view display_name(ExportContainer container);
// "mp4", "mov", "m4a": what the export proposes for the target file.
std::string_view file_extension(ExportContainer container);

enum class ExportCodec : std::uint8_t {
    H264 = 0,
    Hevc = 1,
    HevcWithAlpha = 2,
    ProRes422 = 3,
    ProRes422Hq = 4,
    ProRes422Lt = 5,
    ProRes422Proxy = 6,
    ProRes4444 = 7,
    MotionJpeg = 8,
};
inline constexpr std::uint8_t no_export_codec = 255;
inline constexpr int export_codec_count = 9;

// "H.264", "HEVC", "HEVC with transparency", "ProRes 422", ... "Motion JPEG".
std::string_view display_name(ExportCodec codec);
bool is_prores(ExportCodec codec);

// AAC at a bit rate, or linear PCM at a bit depth (16, any other value meaning 24).
struct AacSound {
    std::uint32_t kbps = 0;
    friend bool operator==(const AacSound&, const AacSound&) = default;
};
struct PcmSound {
    std::uint16_t bits = 0;
    friend bool operator==(const PcmSound&, const PcmSound&) = default;
};
using ExportSound = std::variant<AacSound, PcmSound>;

struct ExportPreset {
    std::string_view id;
    std::string_view name;
    ExportContainer container;
    std::optional<ExportCodec> codec;  // none: no picture track
    std::optional<PictureSize> size;   // none: the sequence's
    std::optional<std::uint32_t> max_frame_rate;
    std::optional<std::uint32_t> video_bit_rate;  // kbit/s at 30 fps; none: quality-driven
    std::optional<ExportSound> sound;

    // The row whose id equals `id` byte for byte.
    static const ExportPreset* by_id(std::string_view id);
    // All eleven rows, in table order.
    static std::span<const ExportPreset> all();
};

// An export choice: a preset and what it replaces of it.
struct ExportPresetAlias {
    std::string_view preset_id;
    std::optional<std::uint32_t> bit_rate;  // kbit/s, taken unscaled
    std::optional<PictureSize> size;        // taken as it is
    std::optional<ExportCodec> codec;
};

struct ExportEncoders {
    std::vector<ExportCodec> codecs;  // ascending
    bool aac = true;

    bool has(ExportCodec codec) const;
    // The preset's codec (or the override) is absent or available, and its sound is PCM, absent
    // or AAC with AAC available.
    bool can_export(const ExportPreset& preset, std::optional<ExportCodec> codec_override) const;
};

// The codecs whose encoder this build of the platform libraries has. HEVC with transparency
// has none. The libraries are looked at once a run; every caller gets that answer.
ExportEncoders available_export_codecs();

}  // namespace media
