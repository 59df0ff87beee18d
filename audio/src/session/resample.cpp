/*
 * Converts a whole buffer to another sample rate in one go with soxr, and works out how many
 * frames a conversion yields. ResampleStream uses the same count, so streamed and whole
 * conversions have equal lengths.
 */
#include "audio/session/resample.hpp"

#include <soxr.h>

#include <algorithm>
#include <string>
#include <vector>

namespace audio {

std::uint64_t resampled_frames(std::uint64_t frames, std::uint32_t from, std::uint32_t to) {
    // Adding half the divisor rounds to the nearest frame, halves up: 3 frames from rate 2 to rate
    // 1 give (6 + 2) / 4 = 2. A from of 0 counts as 1 to avoid dividing by 0.
    const unsigned __int128 d = from == 0 ? 1 : from;
    const unsigned __int128 v = (static_cast<unsigned __int128>(frames) * to * 2 + d) / (2 * d);
    constexpr auto top = ~std::uint64_t{0};
    return v > top ? top : static_cast<std::uint64_t>(v);
}

std::expected<media::AudioBuffer, base::AudioError> resample_buffer(
    const media::AudioBuffer& buffer, std::uint32_t rate) {
    using base::AudioError;
    using base::AudioErrorKind;
    if (rate == 0)
        return std::unexpected(AudioError::with_detail(AudioErrorKind::Invalid, "sample rate 0"));
    if (buffer.sample_rate == rate) return buffer;
    const std::size_t channels = buffer.channels.size();
    const std::uint64_t in_frames = buffer.frames();
    const std::uint64_t out_frames = resampled_frames(in_frames, buffer.sample_rate, rate);
    // Filled with silence first, so if soxr makes fewer than out_frames the rest stays silent and
    // the length still holds.
    std::vector<std::vector<float>> out(channels, std::vector<float>(out_frames, 0.0f));
    if (channels > 0 && in_frames > 0 && out_frames > 0) {
        std::vector<const float*> in_ptrs(channels);
        std::vector<float*> out_ptrs(channels);
        for (std::size_t c = 0; c < channels; ++c) {
            in_ptrs[c] = buffer.channels[c].data();
            out_ptrs[c] = out[c].data();
        }
        // The split format takes one pointer per channel, which is what in_ptrs and out_ptrs hold.
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        std::size_t done_in = 0, done_out = 0;
        // The one shot flushes the resampler's tail; what it makes past the length is cut.
        const soxr_error_t error = soxr_oneshot(
            buffer.sample_rate, rate, static_cast<unsigned>(channels), in_ptrs.data(), in_frames,
            &done_in, out_ptrs.data(), out_frames, &done_out, &io, &quality, nullptr);
        if (error != nullptr)
            return std::unexpected(AudioError::with_detail(
                AudioErrorKind::Invalid, std::string("resampler: ") + soxr_strerror(error)));
    }
    return media::AudioBuffer::create(std::move(out), rate);
}

}  // namespace audio
