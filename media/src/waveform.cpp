/*
 * Folds interleaved float samples into 16-bit minimum and maximum peaks per channel, at three
 * levels, each 16 times coarser than the one before. Samples may arrive in chunks of any length,
 * since the accumulators and the pending count carry an unfinished block over to the next call.
 * Finishing consumes the builder, flushes the partial block and derives the coarser levels from
 * the finest.
 */
#include "media/waveform.hpp"

#include <algorithm>
#include <cmath>

namespace media {
namespace {

// The last group may be short: 33 peaks become 3, the last made from one. The start values are
// reversed extremes, so the first peak replaces both.
std::vector<Peak> reduce16(const std::vector<Peak>& finer) {
    std::vector<Peak> out;
    out.reserve((finer.size() + 15) / 16);
    for (std::size_t i = 0; i < finer.size(); i += 16) {
        Peak p{32767, -32768};
        for (std::size_t j = i; j < std::min(finer.size(), i + 16); ++j) {
            p.min = std::min(p.min, finer[j].min);
            p.max = std::max(p.max, finer[j].max);
        }
        out.push_back(p);
    }
    return out;
}

}  // namespace

// The scale is 32767 on both sides, so -1 gives -32767 and 0.5 rounds to 16384.
std::int16_t peak_value(float sample) {
    const double scaled = std::round(double(std::clamp(sample, -1.0f, 1.0f)) * 32767.0);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0));
}

WaveformBuilder::WaveformBuilder(std::uint64_t channels, std::uint32_t sample_rate)
    : peaks_(channels), acc_(channels, reset), channels_(channels), sample_rate_(sample_rate) {}

std::expected<void, base::MediaError> WaveformBuilder::add(std::span<const float> samples,
                                                           std::uint64_t channels,
                                                           std::uint32_t sample_rate) {
    if (channels != channels_ || sample_rate != sample_rate_)
        return std::unexpected(base::MediaError::damaged("the audio changes format midway"));
    const std::uint64_t frames = channels == 0 ? 0 : samples.size() / channels;
    frames_ += frames;
    // Checked before any of these samples is folded in; frames_ keeps the excess, so later calls
    // fail as well.
    if (frames_ > max_frames)
        return std::unexpected(base::MediaError::limit("the sound is longer than allowed"));
    const float* s = samples.data();
    for (std::uint64_t f = 0; f < frames; ++f) {
        for (std::uint64_t c = 0; c < channels; ++c, ++s) {
            // NaN and infinity count as silence, or one such sample would spoil its whole block.
            const float v = std::isfinite(*s) ? *s : 0.0f;
            acc_[c].min = std::min(acc_[c].min, v);
            acc_[c].max = std::max(acc_[c].max, v);
        }
        if (++pending_ == block_frames) flush_block();
    }
    return {};
}

void WaveformBuilder::flush_block() {
    for (std::uint64_t c = 0; c < channels_; ++c) {
        peaks_[c].push_back(Peak{peak_value(acc_[c].min), peak_value(acc_[c].max)});
        acc_[c] = reset;
    }
    pending_ = 0;
}

Waveform waveform_from_peaks(std::vector<std::vector<Peak>> finest, std::uint64_t frames,
                             const base::Fingerprint& fingerprint, std::uint32_t sample_rate) {
    constexpr std::uint64_t block = WaveformBuilder::block_frames;
    Waveform w;
    w.levels[0].frames_per_peak = block;
    w.levels[1].frames_per_peak = block * 16;
    w.levels[2].frames_per_peak = block * 256;
    for (const auto& channel : finest) {
        w.levels[1].channels.push_back(reduce16(channel));
        // Built from level 1 rather than the finest peaks: a minimum of minimums loses nothing.
        w.levels[2].channels.push_back(reduce16(w.levels[1].channels.back()));
    }
    // Moved only now, after the loop has read it.
    w.levels[0].channels = std::move(finest);
    w.frames = frames;
    w.fingerprint = fingerprint;
    w.sample_rate = sample_rate;
    return w;
}

Waveform WaveformBuilder::finish(const base::Fingerprint& fingerprint) && {
    if (pending_ > 0) flush_block();
    return waveform_from_peaks(std::move(peaks_), frames_, fingerprint, sample_rate_);
}

}  // namespace media
