// The windowed conversion against the whole one: windows read in order are its frames to the
// bit, a start again after a jump back or far ahead within 1e-6 of them, at several rate pairs
// and window sizes, through the end of the sound.

#include "audio/session/resample_stream.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/session/resample.hpp"

namespace audio {
namespace {

// A tone with noise over it, so that every filter tap counts.
std::vector<float> test_signal(std::size_t frames, std::uint32_t seed) {
    std::vector<float> x(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        seed = seed * 1103515245u + 12345u;
        x[i] = 0.5f * float(std::sin(double(i) * 0.0313)) +
               0.3f * (float(seed >> 16) / 32768.0f - 1.0f);
    }
    return x;
}

// The largest difference of the stream's frames [first, last) from the whole conversion's,
// asked for in windows of `window` frames (the last may reach past the end); -1 when the stream does not hold what it made.
double window_difference(ResampleStream& stream, const media::AudioBuffer& whole,
                         std::uint64_t first, std::uint64_t last, std::uint64_t window) {
    double most = 0;
    for (std::uint64_t at = first; at < std::min(last, whole.frames()); at += window) {
        stream.make(at, at + window);
        const std::uint64_t end = std::min({last, at + window, whole.frames()});
        if (stream.held_first() > at) return -1;
        for (std::size_t c = 0; c < whole.channels.size(); ++c) {
            const std::span<const float> held = stream.held(c);
            if (held.size() < end - stream.held_first()) return -1;
            for (std::uint64_t f = at; f < end; ++f)
                most = std::max(
                    most, double(std::fabs(held[f - stream.held_first()] - whole.channels[c][f])));
        }
    }
    return most;
}

TEST(ResampleStream, WindowsInOrderAreTheWholeConversionAndJumpsComeCloseAfterAStartAgain) {
    struct Case {
        std::uint32_t from, to;
        std::size_t frames, channels;
        std::uint64_t window;
    };
    const Case cases[] = {
        {44100, 48000, 441000, 2, 16384}, {44100, 48000, 200003, 1, 1000},
        {22050, 48000, 110250, 2, 4096},  {96000, 48000, 480011, 2, 16384},
        {48000, 44100, 240000, 1, 333},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.from) + " to " + std::to_string(c.to);
        std::vector<std::vector<float>> channels;
        for (std::size_t k = 0; k < c.channels; ++k)
            channels.push_back(test_signal(c.frames, std::uint32_t(k + 1)));
        const auto whole = resample_buffer(*media::AudioBuffer::create(channels, c.from), c.to);
        ASSERT_TRUE(whole) << name;
        std::vector<std::span<const float>> views(channels.begin(), channels.end());
        ResampleStream stream(views, c.from, c.to);
        const std::uint64_t n = stream.frames();
        ASSERT_EQ(n, whole->frames()) << name;
        // In order from the start, past the end: to the bit.
        EXPECT_EQ(window_difference(stream, *whole, 0, n / 2, c.window), 0.0) << name;
        // A jump back, then far ahead, then on to the end: the resampler's rounding only.
        EXPECT_LE(window_difference(stream, *whole, n / 4, n / 4 + 3 * c.window, c.window), 1e-6)
            << name;
        const double ahead = window_difference(stream, *whole, n * 3 / 4, n + c.window, c.window);
        EXPECT_GE(ahead, 0) << name;
        EXPECT_LE(ahead, 1e-6) << name;
    }
}

}  // namespace
}  // namespace audio
