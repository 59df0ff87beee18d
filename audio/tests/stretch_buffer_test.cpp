// The one-shot stretch: exact lengths, kept frequency and level, and the too-short error.

#include "audio/session/stretch_buffer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "spectrum.hpp"

namespace audio {
namespace {

media::AudioBuffer sine(double hz, std::size_t frames, std::uint32_t rate = 48000,
                        float level = 0.5f) {
    std::vector<float> x(frames);
    for (std::size_t i = 0; i < frames; ++i)
        x[i] = level * static_cast<float>(
                           std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return *media::AudioBuffer::create({x}, rate);
}

double rms_db(std::span<const float> x) {
    double s = 0;
    for (float v : x) s += static_cast<double>(v) * v;
    return 10 * std::log10(s / static_cast<double>(x.size()));
}

TEST(StretchBuffer, ExactLengthsKeepPitchAndLevel) {
    const media::AudioBuffer in = sine(440, 96000);
    const double in_db = rms_db(in.channels[0]);
    for (const double factor : {0.1, 0.5, 1.5, 2.0, 10.0}) {
        const auto frames = static_cast<std::uint64_t>(std::llround(factor * 96000));
        const auto out = stretch_buffer(in, frames, 0);
        ASSERT_TRUE(out) << factor;
        ASSERT_EQ(out->frames(), frames) << factor;
        EXPECT_EQ(out->sample_rate, 48000u);
        // The middle, away from the ends.
        const std::span<const float> mid(out->channels[0].data() + frames / 4,
                                         std::min<std::uint64_t>(frames / 2, 24000));
        EXPECT_NEAR(testing::dominant_hz(mid, 48000, 420, 460), 440, 1.0) << factor;
        EXPECT_NEAR(rms_db(mid), in_db, 0.5) << factor;
    }
}

TEST(StretchBuffer, ShiftsPitchKeepingLength) {
    const media::AudioBuffer in = sine(440, 96000);
    for (const auto& [semitones, want] : {std::pair{12.0f, 880.0}, std::pair{-12.0f, 220.0}}) {
        const auto out = stretch_buffer(in, 96000, semitones);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->frames(), 96000u);
        const std::span<const float> mid(out->channels[0].data() + 24000, 48000);
        EXPECT_NEAR(testing::dominant_hz(mid, 48000, want - 20, want + 20), want, 1.0) << semitones;
    }
}

TEST(StretchBuffer, EdgeCases) {
    const auto none = stretch_buffer(*media::AudioBuffer::create({}, 44100), 10, 0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->channels.empty());
    EXPECT_EQ(none->sample_rate, 44100u);

    const auto empty = stretch_buffer(*media::AudioBuffer::create({{}, {}}, 44100), 10, 0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->channels, (std::vector<std::vector<float>>(2, std::vector<float>(10, 0.0f))));

    const auto too_short = stretch_buffer(sine(440, 100), 200, 0);
    ASSERT_FALSE(too_short);
    EXPECT_EQ(too_short.error().text(), "invalid request: audio too short to stretch");

    const auto zero = stretch_buffer(sine(440, 4800), 0, 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->frames(), 0u);
    EXPECT_EQ(zero->channels.size(), 1u);
}

}  // namespace
}  // namespace audio
