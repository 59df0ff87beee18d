/*
 * Feeds WaveformBuilder short runs of interleaved samples and checks the lowest and highest values
 * that finish() leaves for each block, at three levels that are each 16 times coarser than the one
 * before. It also covers samples out of range, input that is empty and input that changes format
 * midway.
 */
#include "media/waveform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace media {
namespace {

std::vector<Peak> level(const Waveform& w, int i, int channel = 0) {
    return w.levels[i].channels[channel];
}

TEST(Waveform, BlocksOf256FramesAndAShorterLastOne) {
    WaveformBuilder b(1, 48000);
    std::vector<float> s(300, 0.0f);
    s[10] = 0.5f;
    s[299] = -0.25f;
    ASSERT_TRUE(b.add(s, 1, 48000));
    const Waveform w = std::move(b).finish({});
    EXPECT_EQ(w.frames, 300u);
    EXPECT_EQ(w.base_rate(), 48000u);
    EXPECT_EQ(w.step(0), 256u);
    EXPECT_EQ(w.step(1), 4096u);
    EXPECT_EQ(w.step(2), 65536u);
    // Frames 0 to 255 hold only 0.5 and zeros, the other 44 only -0.25 and zeros, so 0 is the
    // other end of each peak.
    EXPECT_EQ(level(w, 0), (std::vector<Peak>{{0, 16384}, {-8192, 0}}));
    EXPECT_EQ(level(w, 1), (std::vector<Peak>{{-8192, 16384}}));
    EXPECT_EQ(level(w, 2), (std::vector<Peak>{{-8192, 16384}}));
}

TEST(Waveform, ClampsNonFiniteAndPacks) {
    WaveformBuilder b(2, 44100);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // channel 0 holds 1.5 and -1.5, channel 1 only NaN and infinity
    ASSERT_TRUE(b.add(std::vector<float>{1.5f, nan, -1.5f, inf}, 2, 44100));
    const Waveform w = std::move(b).finish({});
    EXPECT_EQ(level(w, 0, 0), (std::vector<Peak>{{-32767, 32767}}));
    // NaN and infinity count as 0, not as full scale.
    EXPECT_EQ(level(w, 0, 1), (std::vector<Peak>{{0, 0}}));
    const Peak p{-3, 7};
    // The minimum fills the low 16 bits, -3 as 0xFFFD, and the maximum the high ones, 7 as 0x0007.
    EXPECT_EQ(p.packed(), 0x0007FFFDu);
    EXPECT_EQ(Peak::unpack(p.packed()), p);
}

TEST(Waveform, CoarserLevelsGroupSixteen) {
    WaveformBuilder b(1, 8000);
    std::vector<float> s(17 * 256);
    // Block n swings to (n + 1) / 32 both ways. The sixteenth, at 0.5, therefore holds the
    // extremes of the first sixteen and must equal the first peak of level 1, while the
    // seventeenth is left to a second peak.
    for (std::size_t block = 0; block < 17; ++block)
        for (std::size_t i = 0; i < 256; ++i)
            s[block * 256 + i] = (i == 0 ? -1.0f : 1.0f) * float(block + 1) / 32.0f;
    // chunks that end inside blocks
    for (std::size_t at = 0; at < s.size(); at += 1000)
        ASSERT_TRUE(
            b.add(std::span(s).subspan(at, std::min<std::size_t>(1000, s.size() - at)), 1, 8000));
    const Waveform w = std::move(b).finish({});
    const auto l0 = level(w, 0);
    ASSERT_EQ(l0.size(), 17u);
    const auto l1 = level(w, 1);
    ASSERT_EQ(l1.size(), 2u);
    EXPECT_EQ(l1[1], l0[16]);
    EXPECT_EQ(l1[0], (Peak{l0[15].min, l0[15].max}));
    EXPECT_EQ(level(w, 2).size(), 1u);
}

TEST(Waveform, EmptyAndRefusedInput) {
    base::Fingerprint f;
    f.size = 42;
    const Waveform empty = WaveformBuilder(2, 48000).finish(f);
    // Without any sound each level still has its two channels, only with no peaks in them.
    for (const auto& l : empty.levels) {
        ASSERT_EQ(l.channels.size(), 2u);
        EXPECT_TRUE(l.channels[0].empty());
    }
    EXPECT_EQ(empty.fingerprint.size, 42u);

    WaveformBuilder b(1, 48000);
    ASSERT_TRUE(b.add(std::vector<float>{0.1f}, 1, 48000));
    EXPECT_EQ(b.add(std::vector<float>{0.1f, 0.2f}, 2, 48000).error(),
              base::MediaError::damaged("the audio changes format midway"));
    EXPECT_EQ(b.add(std::vector<float>{0.1f}, 1, 44100).error(),
              base::MediaError::damaged("the audio changes format midway"));
}

}  // namespace
}  // namespace media
