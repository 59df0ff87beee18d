#include "audio/audio_limits.hpp"

#include <string>

namespace audio {

using base::AudioError;
using base::AudioErrorKind;

std::expected<void, AudioError> check_audio_format(const AudioLimits& limits,
                                                   std::uint32_t sample_rate,
                                                   std::uint64_t channels) {
    if (channels == 0)
        return std::unexpected(AudioError::with_detail(AudioErrorKind::Damaged, "no channels"));
    if (channels > limits.max_channels)
        return std::unexpected(
            AudioError::with_detail(AudioErrorKind::Limit, std::to_string(channels) + " channels"));
    if (sample_rate < limits.min_sample_rate || sample_rate > limits.max_sample_rate)
        return std::unexpected(AudioError::with_detail(
            AudioErrorKind::Limit, "sample rate " + std::to_string(sample_rate) + " Hz"));
    return {};
}

}  // namespace audio
