/*
 * Applies gain, polarity inversion, two-channel mixing and saturation in place to the half-open
 * frame range from start to end of each channel buffer. Gain and distortion carry state from one
 * call to the next, so consecutive ranges must arrive in playback order. Distortion also caches
 * coefficients derived from its settings, which have to be recomputed after each change and before
 * the next block.
 */
#include "simple_processors.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {

void GainProcessor::process(std::span<float* const> channels, std::uint64_t start,
                            std::uint64_t end) {
    const float target = floor_gain(settings_.db);
    if (end > start) {
        const float n = static_cast<float>(end - start);
        // Each channel ramps from the same old gain, so current_ moves only after the loop. From 0
        // to 1 over four frames the gains are 0.25, 0.5, 0.75 and 1.
        for (float* x : channels)
            for (std::uint64_t i = start; i < end; ++i)
                x[i] *= current_ + (target - current_) * static_cast<float>(i - start + 1) / n;
    }
    current_ = target;
}

void InvertProcessor::process(std::span<float* const> channels, std::uint64_t start,
                              std::uint64_t end) {
    if (!settings_.on) return;
    for (float* x : channels)
        for (std::uint64_t i = start; i < end; ++i) x[i] = -x[i];
}

void ChannelMixerProcessor::process(std::span<float* const> channels, std::uint64_t start,
                                    std::uint64_t end) {
    if (channels.size() < 2) return;
    float* left = channels[0];
    float* right = channels[1];
    const float width = std::clamp(settings_.width, 0.0f, 2.0f);
    for (std::uint64_t i = start; i < end; ++i) {
        const float l = left[i], r = right[i], mid = (l + r) * 0.5f;
        switch (settings_.mode) {
            case document::ChannelMixerMode::MixToMono:
                left[i] = right[i] = mid;
                break;
            case document::ChannelMixerMode::Swap:
                left[i] = r, right[i] = l;
                break;
            case document::ChannelMixerMode::LeftOnly:
                right[i] = l;
                break;
            case document::ChannelMixerMode::RightOnly:
                left[i] = r;
                break;
            case document::ChannelMixerMode::Width: {
                // Width 0 gives mono, 1 leaves the pair as it was, and 2 can exceed the input's
                // range: 1 and 0 become 1.5 and -0.5.
                const float side = (l - r) * 0.5f * width;
                left[i] = mid + side, right[i] = mid - side;
                break;
            }
        }
    }
}

DistortionProcessor::DistortionProcessor(const document::Distortion& s, float sample_rate)
    : AudioProcessor(sample_rate), settings_(s) {
    prepare();
}

void DistortionProcessor::prepare() {
    const float sr = sample_rate();
    drive_ = std::pow(10.0f, std::clamp(settings_.drive_db, 0.0f, 40.0f) / 20);
    norm_ = 1 / std::max(std::tanh(drive_), 0.1f);
    // The inner max keeps the upper bound from falling below 200 at very low sample rates, which
    // std::clamp does not allow.
    tone_ = std::exp(-2 * std::numbers::pi_v<float> *
                     std::clamp(settings_.tone_hz, 200.0f, std::max(200.0f, 0.45f * sr)) / sr);
}

bool DistortionProcessor::set_param(std::uint64_t id, float value) {
    if (!assign_param(settings_, id, value)) return false;
    prepare();
    return true;
}

void DistortionProcessor::process(std::span<float* const> channels, std::uint64_t start,
                                  std::uint64_t end) {
    // Channels past kMaxChannels have no filter state and pass through unchanged.
    const std::size_t n = std::min(channels.size(), kMaxChannels);
    const float h = tone_, m = settings_.mix;
    for (std::size_t c = 0; c < n; ++c) {
        float* x = channels[c];
        float& state = state_[c];
        for (std::uint64_t i = start; i < end; ++i) {
            // The weights h and 1 - h sum to 1, so a steady input of 1 settles at 0.7 at any
            // drive.
            state = state * h + std::tanh(x[i] * drive_) * norm_ * 0.7f * (1 - h);
            x[i] = state * m + x[i] * (1 - m);
        }
    }
}

}  // namespace audio
