#pragma once
// Choosing an output stream format among what a device offers, and converting rendered floats
// to the device's integer formats.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>

#include "base/media_error.hpp"

namespace audio {

// In order of preference.
enum class StreamSampleFormat : std::uint8_t { F32, I32, I16 };

// One configuration range a device supports.
struct ConfigRange {
    std::uint16_t channels = 2;
    std::uint32_t min_rate = 0;
    std::uint32_t max_rate = 0;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> buffer_frames;  // none: any size
    StreamSampleFormat format = StreamSampleFormat::F32;
};

struct StreamChoice {
    ConfigRange range;
    std::optional<std::uint32_t> buffer_frames;  // none: the device's default
    std::uint64_t block_frames = 1024;           // the engine's
};

// The first format, in order of preference, with a range that plays `rate`; within it the range
// of most channels up to 2, the later one on a tie. The requested buffer when the range takes
// it (then also the engine's block, held to 16 ... 8192), else the default and 1024-frame
// blocks. Device "the device does not play {rate} Hz in a format we support" otherwise.
std::expected<StreamChoice, base::AudioError> choose_stream(std::span<const ConfigRange> ranges,
                                                            std::uint32_t rate,
                                                            std::optional<std::uint32_t> buffer);

// Clamped to -1 ... 1, scaled by 32767 or 2^31, toward zero with saturation; NaN gives 0.
void convert_to_i16(std::span<const float> in, std::span<std::int16_t> out);
void convert_to_i32(std::span<const float> in, std::span<std::int32_t> out);

}  // namespace audio
