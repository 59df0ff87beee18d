#pragma once
// The bounds on one decoded sound, which every caller builds with the same defaults, and the
// check of a channel count and a sample rate against them.

#include <cstdint>
#include <expected>

#include "base/media_error.hpp"

namespace audio {

struct AudioLimits {
    std::uint64_t max_channels = 32;
    std::uint64_t max_samples = 1500000000;  // frames x channels held in memory for one sound
    std::uint64_t max_packets = 200000000;   // container packets read from one file
    std::uint32_t min_sample_rate = 1000;    // Hz, inclusive
    std::uint32_t max_sample_rate = 768000;  // Hz, inclusive
    std::uint32_t max_consecutive_damaged_packets = 64;
    std::uint32_t max_damaged_packets = 4096;
};

// The first rule broken: Damaged "no channels"; Limit "{n} channels" above max_channels; Limit
// "sample rate {r} Hz" outside min_sample_rate ... max_sample_rate.
std::expected<void, base::AudioError> check_audio_format(const AudioLimits& limits,
                                                         std::uint32_t sample_rate,
                                                         std::uint64_t channels);

}  // namespace audio
