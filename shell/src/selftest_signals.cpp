/*
 * Computes two test sounds from formulas and a fixed noise seed, so no recording is needed. One is
 * a mono, voice-like tone in bursts over faint noise, the other a stereo run of chords. Both take
 * 48000 samples as one second and pass their channels to AudioBuffer::create, whose error goes to
 * the caller.
 */
#include "shell/selftest_signals.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace shell {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = static_cast<float>(2.0 * std::numbers::pi);

float fraction(float x) {
    return x - std::trunc(x);
}

constexpr float kChords[4][3] = {
    {220.0f, 277.2f, 329.6f},
    {196.0f, 246.9f, 293.7f},
    {174.6f, 220.0f, 261.6f},
    {196.0f, 246.9f, 329.6f},
};

}  // namespace

std::expected<media::AudioBuffer, base::AudioError> selftest_speech_signal() {
    // 20 seconds at 48000 samples each.
    constexpr std::size_t kSamples = 960'000;
    std::vector<float> samples(kSamples);
    const float root6 = std::sqrt(6.0f);
    const float root10 = std::sqrt(10.0f);
    const float root20 = std::sqrt(20.0f);
    float phase = 0.0f;
    // Must not be zero: the shifts and xors below would then give zero for ever.
    std::uint32_t noise_state = 17;
    for (std::size_t i = 0; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / 48000.0f;
        float envelope = 0.0f;
        // Out of each 2.6 s the first 2.08 s carry voice; the rest is noise alone.
        if (fraction(t / 2.6f) < 0.8f) {
            const float swell = std::sin(fraction(t / 0.2f) * kPi);
            envelope = swell * swell * 0.25f;
        }
        // The pitch drifts between 120 and 130 Hz, so the phase is summed step by step. Wrapping
        // it below 1 keeps the float precise.
        phase = fraction(phase + ((std::sin(t * 3.1f + 17.0f) * 0.04f + 1.0f) * 125.0f) / 48000.0f);
        const float voice = std::sin(phase * 6.0f * kTwoPi) / root6 +
                            0.5f * std::sin(phase * 10.0f * kTwoPi) / root10 +
                            0.25f * std::sin(phase * 20.0f * kTwoPi) / root20;
        noise_state ^= noise_state << 13;
        noise_state ^= noise_state >> 17;
        noise_state ^= noise_state << 5;
        // The upper 24 bits fit a float exactly and map to -1 up to just below 1 before scaling.
        const float noise = (static_cast<float>(noise_state >> 8) * 0x1p-23f - 1.0f) * 0.004f;
        samples[i] = noise + voice * envelope;
    }
    std::vector<std::vector<float>> channels;
    channels.push_back(std::move(samples));
    return media::AudioBuffer::create(std::move(channels), kSelftestRate);
}

std::expected<media::AudioBuffer, base::AudioError> selftest_music_signal() {
    constexpr std::size_t kSamples = 1'152'000;
    std::vector<float> left(kSamples), right(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / 48000.0f;
        // Each chord lasts 2 s: t = 9 gives 4, which wraps to the first chord.
        const auto& chord = kChords[static_cast<std::uint32_t>(t * 0.5f) % 4];
        const float m = std::sin(t * chord[0] * kTwoPi) + std::sin(t * chord[1] * kTwoPi + 1.0f) +
                        std::sin(t * chord[2] * kTwoPi + 2.0f);
        const float g = std::fabs(std::sin(t * kPi)) * 0.4f + 0.6f;
        left[i] = g * 0.08f * m;
        right[i] = g * 0.072f * m;
    }
    std::vector<std::vector<float>> channels;
    channels.push_back(std::move(left));
    channels.push_back(std::move(right));
    return media::AudioBuffer::create(std::move(channels), kSelftestRate);
}

}  // namespace shell
