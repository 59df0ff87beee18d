#include "decode/decode_output.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace audio {

using base::AudioError;
using base::AudioErrorKind;

namespace {

// Decoded blocks are gathered in pieces of at least a mebibyte.
constexpr std::size_t piece_samples = std::size_t(1) << 18;

}  // namespace

std::expected<void, AudioError> DecodeOutput::accept_block(std::uint32_t sample_rate,
                                                           std::uint64_t channels,
                                                           std::uint64_t frames) {
    if (!sample_rate_) {
        if (auto checked = check_audio_format(limits_, sample_rate, channels); !checked)
            return checked;
        sample_rate_ = sample_rate;
        pieces_.resize(channels);
    } else if (channels != pieces_.size() || sample_rate != *sample_rate_) {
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

std::span<float> DecodeOutput::extend(std::size_t channel, std::size_t frames) {
    std::vector<std::vector<float>>& pieces = pieces_[channel];
    if (pieces.empty() || pieces.back().capacity() - pieces.back().size() < frames) {
        pieces.emplace_back().reserve(std::max(frames, piece_samples));
    }
    std::vector<float>& piece = pieces.back();
    const std::size_t from = piece.size();
    piece.resize(from + frames);
    return std::span(piece).subspan(from);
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
    std::vector<std::vector<float>> channels(pieces_.size());
    for (std::size_t c = 0; c < pieces_.size(); ++c) {
        std::size_t total = 0;
        for (const std::vector<float>& piece : pieces_[c]) total += piece.size();
        channels[c].reserve(total);
        for (std::vector<float>& piece : pieces_[c]) {
            channels[c].insert(channels[c].end(), piece.begin(), piece.end());
            std::vector<float>().swap(piece);
        }
        for (float& sample : channels[c])
            if (!std::isfinite(sample)) sample = 0;
    }
    return media::AudioBuffer::create(std::move(channels), *sample_rate_);
}

}  // namespace audio
