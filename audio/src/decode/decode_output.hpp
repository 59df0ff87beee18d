#pragma once
// The working state of one decode: the channels, filled in place as decoded blocks arrive (with
// room made up front for an expected length, in huge pages where the system gives them, a large
// room's pages faulted in ahead of the samples on other threads), the rate fixed by the first
// block, the running total of samples and the damaged-packet counts.

#include <cmath>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <vector>

#include "audio/audio_limits.hpp"
#include "base/media_error.hpp"
#include "decode/pages_ahead.hpp"
#include "media/cache/audio_buffer.hpp"

namespace audio {

class DecodeOutput {
  public:
    explicit DecodeOutput(const AudioLimits& limits) : limits_(limits) {}

    // The frames a channel is expected to hold: the first block makes that much room in each
    // channel (within max_samples), so a length known in advance is filled without regrowing.
    void expect_frames(std::uint64_t frames) { expected_frames_ = frames; }

    // Admits a block before its samples are appended. The first one passes the format check
    // and makes the channel lists; later ones keep its format (Damaged "channel count or sample
    // rate changes inside the file"). Limit "too much audio to hold in memory" when the total
    // would pass max_samples.
    std::expected<void, base::AudioError> accept_block(std::uint32_t sample_rate,
                                                       std::uint64_t channels,
                                                       std::uint64_t frames);
    // Room for `frames` more samples at the end of `channel` of an admitted block, to be
    // written before the next call. `finite`: the caller writes only finite samples, which
    // finish need not look at again.
    std::span<float> extend(std::size_t channel, std::size_t frames, bool finite = false);

    // A packet that could not be decoded: Damaged "too many damaged packets" past either limit.
    std::expected<void, base::AudioError> count_damaged_packet();
    void count_good_packet() { damaged_in_row_ = 0; }

    // The channels, each holding exactly its samples; non-finite samples become 0. Damaged "no
    // audio could be decoded" when no block came.
    std::expected<media::AudioBuffer, base::AudioError> finish() &&;

  private:
    AudioLimits limits_;
    std::vector<std::vector<float>> channels_;
    std::optional<std::uint32_t> sample_rate_;  // set by the first block
    std::uint64_t expected_frames_ = 0;
    std::uint64_t total_samples_ = 0;  // saturating
    std::uint64_t damaged_in_row_ = 0;
    std::uint64_t damaged_total_ = 0;
    bool unchecked_samples_ = false;  // some may not be finite
    PagesAhead pages_ahead_;          // of a large room
};

// The sample, or 0 for one that is not finite.
inline float finite_or_zero(float sample) {
    return std::isfinite(sample) ? sample : 0.0f;
}

}  // namespace audio
