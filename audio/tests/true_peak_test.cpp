// The true peak against libebur128's meter on the same sound, whole and measured in pieces.

#include "decode/true_peak.hpp"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace audio {
namespace {

// libebur128's true peak of the whole of `x`, fed in blocks of `block` frames.
double meter_true_peak(const std::vector<float>& x, std::uint32_t rate, std::size_t block) {
    ebur128_state* meter = ebur128_init(1, rate, EBUR128_MODE_TRUE_PEAK);
    for (std::size_t at = 0; at < x.size(); at += block)
        ebur128_add_frames_float(meter, x.data() + at, std::min(block, x.size() - at));
    double peak = 0;
    ebur128_true_peak(meter, 0, &peak);
    ebur128_destroy(&meter);
    return peak;
}

TEST(TruePeak, AgreesWithTheMeterWholeAndInPieces) {
    struct Case {
        std::uint32_t rate;
        double tone_hz;  // near Nyquist the peaks fall between samples
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
    for (const Case& c : {Case{44100, 11025.5}, Case{48000, 19997}, Case{96000, 40001},
                          Case{192000, 1000}, Case{8000, 3999}}) {
        std::vector<float> x(30000);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] =
                0.6f *
                    float(std::sin(2 * std::numbers::pi * c.tone_hz * double(i) / c.rate + 0.3)) +
                noise(random);
        x[12] = 0.7f;  // a lone sample near the start, where the interpolator starts from silence
        const double expected = meter_true_peak(x, c.rate, 4800);
        const float whole = true_peak(x, c.rate, 0, 0, x.size());
        EXPECT_NEAR(whole, expected, 2e-6 * expected) << c.rate;
        // Pieces of every size, shorter than the interpolator's reach too.
        float pieces = 0;
        const std::size_t sizes[] = {3, 29, 1, 7001, 10};
        for (std::size_t at = 0, i = 0; at < x.size(); at += sizes[i++ % 5]) {
            const std::size_t to = std::min<std::size_t>(x.size(), at + sizes[i % 5]);
            pieces = std::max(pieces, true_peak(x, c.rate, 0, at, to));
        }
        EXPECT_EQ(pieces, whole) << c.rate;
        if (c.rate == 48000 || c.rate == 96000) {
            float samples = 0;
            for (const float v : x) samples = std::max(samples, std::fabs(v));
            EXPECT_GT(whole, samples) << c.rate;  // the tone's peaks lie between samples
        }
    }
}

}  // namespace
}  // namespace audio
