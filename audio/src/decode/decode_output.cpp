#include "decode/decode_output.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/huge_pages.hpp"

namespace audio {

using base::AudioError;
using base::AudioErrorKind;

namespace {

// Zero for each non-finite sample, in runs of a fixed length that become vector instructions.
void zero_non_finite(std::vector<float>& samples) {
    constexpr std::size_t run = 16;
    float* at = samples.data();
    std::size_t i = 0;
    for (; i + run <= samples.size(); i += run)
        for (std::size_t k = 0; k < run; ++k) at[i + k] = finite_or_zero(at[i + k]);
    for (; i < samples.size(); ++i) at[i] = finite_or_zero(at[i]);
}

// Rooms of at least this many bytes in all get their pages faulted in ahead of the samples, this
// far ahead.
constexpr std::size_t room_faulted_ahead = std::size_t{64} << 20;
constexpr std::size_t fault_distance = std::size_t{32} << 20;
// The clearing of an hour of stereo's pages takes one thread about as long as FLAC's parsing of
// it: split three ways it keeps ahead of the decoding.
constexpr std::size_t faulting_threads = 3;

}  // namespace

std::expected<void, AudioError> DecodeOutput::accept_block(std::uint32_t sample_rate,
                                                           std::uint64_t channels,
                                                           std::uint64_t frames) {
    if (!sample_rate_) {
        if (auto checked = check_audio_format(limits_, sample_rate, channels); !checked)
            return checked;
        sample_rate_ = sample_rate;
        channels_.resize(channels);
        const std::uint64_t room = std::min(expected_frames_, limits_.max_samples / channels);
        std::vector<std::span<std::byte>> rooms;
        for (std::vector<float>& samples : channels_) {
            samples.reserve(room);
            // huge pages: an hour of sound faults in some hundreds of them instead of a few
            // hundred thousand small ones
            base::prefer_huge_pages(samples.data(), samples.capacity() * sizeof(float));
            rooms.push_back(std::as_writable_bytes(std::span(samples.data(), samples.capacity())));
        }
        if (room * sizeof(float) * channels >= room_faulted_ahead)
            pages_ahead_.start(std::move(rooms), fault_distance, faulting_threads);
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

std::span<float> DecodeOutput::extend(std::size_t channel, std::size_t frames, bool finite) {
    if (!finite) unchecked_samples_ = true;
    std::vector<float>& samples = channels_[channel];
    const std::size_t from = samples.size();
    // past its room the channel moves to new memory, which the faulting must not outlive
    if (from + frames > samples.capacity()) pages_ahead_.stop();
    samples.resize(from + frames);
    if (channel == 0) pages_ahead_.reached(samples.size() * sizeof(float));
    return std::span(samples).subspan(from);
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
    pages_ahead_.stop();
    if (!sample_rate_)
        return std::unexpected(
            AudioError::with_detail(AudioErrorKind::Damaged, "no audio could be decoded"));
    for (std::vector<float>& samples : channels_) {
        if (unchecked_samples_) zero_non_finite(samples);
        // A cache charges for all a channel holds: room past a length that was not known exactly
        // in advance is given back.
        if (samples.capacity() != samples.size()) samples.shrink_to_fit();
    }
    return media::AudioBuffer::create(std::move(channels_), *sample_rate_);
}

}  // namespace audio
