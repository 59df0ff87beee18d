/*
 * Chooses the device configuration to open for a sample rate and turns float samples into the two
 * integer formats it can choose. F32 is tried first, then I32, then I16, and a lower format is
 * looked at only when no range of the better one covers the rate. Both converters share one
 * clamping helper, so samples beyond full scale saturate and do not wrap.
 */
#include "audio/output/stream_format.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace audio {

namespace {

template <class Int>
Int to_integer(float x, double scale) {
    // Clamping lets not-a-number through, and converting that to an integer is undefined, so it
    // becomes silence.
    if (std::isnan(x)) return 0;
    // The second clamp matters for 32 bits: 1.0 scales to 2147483648, one more than the type
    // holds, and is held to 2147483647. With the 16-bit scale, -1.0 gives -32767.
    const double v = std::trunc(double(std::clamp(x, -1.0f, 1.0f)) * scale);
    return Int(std::clamp(v, double(std::numeric_limits<Int>::min()),
                          double(std::numeric_limits<Int>::max())));
}

}  // namespace

std::expected<StreamChoice, base::AudioError> choose_stream(std::span<const ConfigRange> ranges,
                                                            std::uint32_t rate,
                                                            std::optional<std::uint32_t> buffer) {
    for (const StreamSampleFormat format :
         {StreamSampleFormat::F32, StreamSampleFormat::I32, StreamSampleFormat::I16}) {
        const ConfigRange* best = nullptr;
        for (const ConfigRange& r : ranges) {
            if (r.format != format || rate < r.min_rate || rate > r.max_rate) continue;
            // More than two channels count as two, so mono wins only when nothing wider fits; on a
            // tie the later range is taken.
            if (!best || std::min<std::uint16_t>(r.channels, 2) >=
                             std::min<std::uint16_t>(best->channels, 2))
                best = &r;
        }
        if (!best) continue;
        StreamChoice choice{.range = *best, .buffer_frames = std::nullopt, .block_frames = 1024};
        // A requested size outside the device's limits is dropped and the block stays at 1024. One
        // that is accepted passes unchanged, while the block is held to 16 to 8192: a request of
        // 10 gives a block of 16.
        if (buffer && (!best->buffer_frames || (*buffer >= best->buffer_frames->first &&
                                                *buffer <= best->buffer_frames->second))) {
            choice.buffer_frames = buffer;
            choice.block_frames = std::clamp<std::uint64_t>(*buffer, 16, 8192);
        }
        return choice;
    }
    return std::unexpected(base::AudioError::with_detail(
        base::AudioErrorKind::Device,
        "the device does not play " + std::to_string(rate) + " Hz in a format we support"));
}

void convert_to_i16(std::span<const float> in, std::span<std::int16_t> out) {
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = to_integer<std::int16_t>(in[i], 32767.0);
}

void convert_to_i32(std::span<const float> in, std::span<std::int32_t> out) {
    const std::size_t n = std::min(in.size(), out.size());
    for (std::size_t i = 0; i < n; ++i) out[i] = to_integer<std::int32_t>(in[i], 2147483648.0);
}

}  // namespace audio
