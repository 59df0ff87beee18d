#include "shell/selftest_signals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "child_process.hpp"

namespace shell {
namespace {

// The same formulas in numpy float32 (each sine computed in double precision and rounded), written
// to a file of raw little-endian floats.
constexpr const char* kReference = R"(
import sys
import numpy as np
f = np.float32
sin32 = lambda x: np.sin(np.asarray(x, dtype=np.float32).astype(np.float64)).astype(np.float32)
n = 960000
t = np.arange(n, dtype=np.float32) / f(48000)
frac = lambda x: x - np.trunc(x)
two_pi = f(2 * np.pi)
pi = f(np.pi)
env = np.where(frac(t / f(2.6)) >= f(0.8), f(0), sin32(frac(t / f(0.2)) * pi) ** 2 * f(0.25)).astype(np.float32)
step = ((sin32(t * f(3.1) + f(17)) * f(0.04) + f(1)) * f(125)) / f(48000)
phase = np.empty(n, dtype=np.float32)
p = f(0)
for i in range(n):
    p = p + step[i]
    p = p - np.trunc(p)
    phase[i] = p
voice = (sin32(phase * f(6) * two_pi) / np.sqrt(f(6)) + f(0.5) * sin32(phase * f(10) * two_pi) / np.sqrt(f(10))
         + f(0.25) * sin32(phase * f(20) * two_pi) / np.sqrt(f(20)))
x = np.uint32(17)
noise = np.empty(n, dtype=np.float32)
with np.errstate(over="ignore"):
    for i in range(n):
        x ^= np.uint32(x << np.uint32(13))
        x ^= np.uint32(x >> np.uint32(17))
        x ^= np.uint32(x << np.uint32(5))
        noise[i] = (f(x >> np.uint32(8)) * f(2.0 ** -23) - f(1)) * f(0.004)
out = (noise + voice * env).astype("<f4")
m = 1152000
tm = np.arange(m, dtype=np.float32) / f(48000)
chords = np.array([[220.0, 277.2, 329.6], [196.0, 246.9, 293.7], [174.6, 220.0, 261.6], [196.0, 246.9, 329.6]], dtype=np.float32)
c = chords[(tm * f(0.5)).astype(np.uint32) % 4]
mm = sin32(tm * c[:, 0] * two_pi) + sin32(tm * c[:, 1] * two_pi + f(1)) + sin32(tm * c[:, 2] * two_pi + f(2))
g = np.abs(sin32(tm * pi)) * f(0.4) + f(0.6)
left = (g * f(0.08) * mm).astype("<f4")
with open(sys.argv[1], "wb") as fh:
    fh.write(out.tobytes())
    fh.write(left.tobytes())
)";

class SelftestSignals : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        base::test::ScratchDir scratch;
        const auto path = scratch.path() / "reference.f32";
        const auto outcome =
            testing::run_child({LUMORA_PYTHON, "-c", kReference, path.string()}, {});
        ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
        const std::string bytes = base::test::read_file(path);
        ASSERT_EQ(bytes.size(), (960'000u + 1'152'000u) * 4);
        reference_ = new std::vector<float>(bytes.size() / 4);
        std::memcpy(reference_->data(), bytes.data(), bytes.size());
    }
    static void TearDownTestSuite() { delete reference_; }
    static inline std::vector<float>* reference_ = nullptr;
};

bool is_pause(std::size_t i) {
    const float t = static_cast<float>(i) / 48000.0f;
    const float phrase = t / 2.6f - std::trunc(t / 2.6f);
    return i == 0 || phrase >= 0.8f;
}

TEST_F(SelftestSignals, SpeechMatchesTheReference) {
    const auto speech = selftest_speech_signal();
    ASSERT_TRUE(speech);
    ASSERT_EQ(speech->channels.size(), 1u);
    ASSERT_EQ(speech->frames(), 960'000u);
    EXPECT_EQ(speech->sample_rate, 48'000u);
    std::size_t pauses = 0;
    float worst = 0.0f;
    for (std::size_t i = 0; i < 960'000; ++i) {
        const float ours = speech->channels[0][i];
        const float theirs = (*reference_)[i];
        if (is_pause(i)) {
            ++pauses;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(ours), std::bit_cast<std::uint32_t>(theirs))
                << i;
        } else {
            worst = std::max(worst, std::fabs(ours - theirs));
        }
    }
    EXPECT_GT(pauses, 150'000u);  // 0.52 s of every 2.6 s
    // A sine that differs from the reference by one unit now and then moves the running phase a
    // little, so voiced samples drift apart by a few units of the last place over the 20 s.
    EXPECT_LE(worst, 4e-6f);
    EXPECT_EQ(selftest_speech_signal()->channels, speech->channels);
}

TEST_F(SelftestSignals, MusicMatchesTheReferenceAndTheRightIsNineTenths) {
    const auto music = selftest_music_signal();
    ASSERT_TRUE(music);
    ASSERT_EQ(music->channels.size(), 2u);
    ASSERT_EQ(music->frames(), 1'152'000u);
    const auto& left = music->channels[0];
    const auto& right = music->channels[1];
    for (std::size_t i = 0; i < left.size(); ++i) {
        ASSERT_NEAR(left[i], (*reference_)[960'000 + i], 1e-6) << i;
        ASSERT_NEAR(right[i], 0.9f * left[i], 1e-6f) << i;
    }
    // The chord changes exactly at sample 96,000: the first note of chord 1 is 196 Hz.
    const auto sample = [](std::size_t i, float f1, float f2, float f3) {
        const float t = static_cast<float>(i) / 48000.0f;
        const float two_pi = static_cast<float>(2.0 * std::numbers::pi);
        const float m = std::sin(t * f1 * two_pi) + std::sin(t * f2 * two_pi + 1.0f) +
                        std::sin(t * f3 * two_pi + 2.0f);
        return (std::fabs(std::sin(t * std::numbers::pi_v<float>)) * 0.4f + 0.6f) * 0.08f * m;
    };
    EXPECT_EQ(left[95'999], sample(95'999, 220.0f, 277.2f, 329.6f));
    EXPECT_EQ(left[96'000], sample(96'000, 196.0f, 246.9f, 293.7f));
    EXPECT_EQ(left[384'000], sample(384'000, 220.0f, 277.2f, 329.6f));  // chord 0 again at 8 s
}

}  // namespace
}  // namespace shell
