#pragma once
// What one export hands the movie writer, and how an export choice and the sequence's picture
// format turn into it.

#include <cstdint>
#include <expected>
#include <optional>

#include "base/media_error.hpp"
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

// Refuses settings the writer cannot encode before anything is written, as Invalid with the
// detail of the first rule broken: a length of at least one tick; for a picture an even size
// from 16 to 8192, no picture in M4A, no ProRes in MPEG-4, quality in 0 ... 1 and a positive
// key frame interval; a picture or sound at all; for sound 1 to 8 channels at 8 to 192 kHz and
// PCM only in QuickTime; then a picture source exactly with a picture and a sound source exactly
// with sound.
std::expected<void, base::MediaError> check_movie_settings(const MovieWriterSettings& settings,
                                                           bool has_picture_source,
                                                           bool has_sound_source);

}  // namespace media
