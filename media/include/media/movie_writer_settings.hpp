#pragma once
// What one export hands the movie writer, and how an export choice and the sequence's picture
// format turn into it.

#include <cstdint>
#include <optional>

#include "base/time.hpp"
#include "media/colour_info.hpp"
#include "media/export_preset.hpp"
#include "media/frame_rate.hpp"

namespace media {

enum class VideoMode : std::uint8_t { BitRate, Quality, None };

enum class HardwareEncoder : std::uint8_t { NoPreference = 0, Require = 1, Refuse = 2 };

struct MovieWriterSettings {
    VideoMode video = VideoMode::Quality;
    std::uint32_t bit_rate = 0;  // kbit/s, with BitRate
    ColourInfo source_colour;    // converts two-plane frames
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    FrameRate frame_rate;
    float quality = 0.75f;            // 0 ... 1
    float key_frame_interval = 2.0f;  // seconds
    bool multi_pass = false;
    HardwareEncoder hardware_encoder = HardwareEncoder::NoPreference;
    ExportCodec codec = ExportCodec::H264;
    std::optional<ExportSound> sound;
    std::uint32_t sample_rate = 48000;
    std::uint32_t channels = 2;
    base::Time duration;
    bool optimize_for_network = true;
    ExportContainer container = ExportContainer::Mpeg4;

    // duration x frame rate rounded up; 0 without video or for a duration that is not positive.
    std::int64_t frame_count() const;
};

// The picture format of the sequence being exported.
struct SequencePicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    FrameRate rate;
};

// The preset's rules first (frame rate capped, size from the preset or the sequence made even
// and at least 16, bit rate scaled with the frame rate above 30 fps and at least 100), then the
// choice's overrides taken as they are, then the fixed values: quality 0.75, key frames every
// 2 s, single pass, BT.709 colour, 48 kHz stereo, optimised for network use.
MovieWriterSettings resolve_movie_settings(const ExportPreset& preset,
                                           const ExportPresetAlias& choice,
                                           const SequencePicture& sequence, base::Time duration);

}  // namespace media
