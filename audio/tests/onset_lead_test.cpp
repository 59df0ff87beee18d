// The lead of a stretched sound's onsets, on sounds whose onsets are placed by hand.

#include "effects/onset_lead.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace audio {
namespace {

// Interleaved `channels` x `frames` of a quiet hum with a decaying burst at each onset.
std::vector<float> bursts(std::size_t frames, std::size_t channels,
                          const std::vector<std::size_t>& onsets) {
    std::vector<float> x(frames * channels);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels; ++c)
            x[i * channels + c] =
                0.01f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
    // Each burst starts at its full 0.5 over a hum of 0.01, so the onset is exactly at p. It is
    // added to the hum and cut off at the end of the sound.
    for (const std::size_t p : onsets)
        for (std::size_t j = 0; j < 400 && p + j < frames; ++j)
            for (std::size_t c = 0; c < channels; ++c)
                x[(p + j) * channels + c] +=
                    0.5f * static_cast<float>(std::exp(-static_cast<double>(j) / 60.0) *
                                              std::cos(1.3 * static_cast<double>(j)));
    return x;
}

TEST(OnsetLead, MedianOfTheOnsetsFound) {
    struct Case {
        const char* name;
        double ratio;
        std::size_t channels;
        std::vector<std::size_t> in;
        std::vector<std::size_t> out;  // where the stretcher put them
        // In output frames, positive when the output's onset comes before its due place, which is
        // the input place times the ratio.
        std::int64_t lead;
    };
    // An onset at 10000 stretched by 2 is due at 20000, so one at 19759 leads by 241. The three
    // onsets lead by 100, 130 and 400, and the median keeps the stray 400 from pulling the answer
    // up, as a mean of 210 would. In the last case the onset at 1000 is not used although its
    // burst is 100 early, and the lead is 0.
    const Case cases[] = {
        {"one early", 2, 1, {10000}, {20000 - 241}, 241},
        {"one late", 0.5, 2, {20000}, {10000 + 50}, -50},
        {"median of three",
         1.5,
         1,
         {10000, 20000, 30000},
         {15000 - 100, 30000 - 130, 45000 - 400},
         130},
        {"none in the output", 2, 1, {10000}, {}, 0},
        {"none in the input", 2, 1, {}, {20000}, 0},
        {"too near the end", 1, 1, {1000}, {1000 - 100}, 0},
    };
    for (const Case& c : cases) {
        const std::size_t in_frames = 40000;
        const auto out_frames = static_cast<std::size_t>(std::llround(in_frames * c.ratio));
        EXPECT_EQ(onset_lead(bursts(in_frames, c.channels, c.in),
                             bursts(out_frames, c.channels, c.out), c.channels, c.ratio),
                  c.lead)
            << c.name;
    }
}

}  // namespace
}  // namespace audio
