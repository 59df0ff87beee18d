#include "decode/decode_output.hpp"

#include <cmath>
#include <limits>

namespace audio {

using base::AudioError;
using base::AudioErrorKind;

std::expected<void, AudioError> DecodeOutput::accept_block(std::uint32_t sample_rate,
                                                           std::uint64_t channels,
                                                           std::uint64_t frames) {
    if (!sample_rate_) {
        if (auto checked = check_audio_format(limits_, sample_rate, channels); !checked)
            return checked;
        sample_rate_ = sample_rate;
        channels_.resize(channels);
    } else if (channels != channels_.size() || sample_rate != *sample_rate_) {
        return std::unexpected(AudioError::with_detail(
            AudioErrorKind::Damaged, "channel count or sample rate changes inside the file"));
    }
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t samples = frames > most / channels ? most : frames * channels;
    total_samples_ = samples > most - total_samples_ ? most : total_samples_ + samples;
    if (total_samples_ > limits_.max_samples)
        return std::unexpected(
            AudioError::with_detail(AudioErrorKind::Limit, "too much audio to hold in memory"));
    return {};
}

std::expected<void, AudioError> DecodeOutput::count_damaged_packet() {
    ++damaged_in_row_;
    ++damaged_total_;
    if (damaged_in_row_ > limits_.max_consecutive_damaged_packets ||
        damaged_total_ > limits_.max_damaged_packets)
        return std::unexpected(
            AudioError::with_detail(AudioErrorKind::Damaged, "too many damaged packets"));
    return {};
}

std::expected<media::AudioBuffer, AudioError> DecodeOutput::finish() && {
    if (!sample_rate_)
        return std::unexpected(
            AudioError::with_detail(AudioErrorKind::Damaged, "no audio could be decoded"));
    for (auto& channel : channels_)
        for (float& sample : channel)
            if (!std::isfinite(sample)) sample = 0;
    return media::AudioBuffer::create(std::move(channels_), *sample_rate_);
}

}  // namespace audio
