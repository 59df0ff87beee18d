// A pre-rendered clip's volume and pan, evaluated only where they can change, against both
// parameters evaluated at every frame: the same samples to the bit, with keys between frames,
// on frames, before the clip, after it, held, and with the run starting anywhere.

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "mixdown/clip_gains.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace audio {
namespace {

using base::Time;

// Every frame's gains from the parameters' values at that frame.
void every_frame(const document::ClipAudio& sound, std::uint64_t first, std::vector<float>& left,
                 std::vector<float>& right, std::uint32_t rate) {
    // Scales both channels in place, so a caller that needs the unscaled samples must copy them
    // first.
    for (std::size_t i = 0; i < left.size(); ++i) {
        const Time t = Time::normalize(std::int64_t(first + i), rate);
        // The value is clamped after the keys are evaluated, so a ramp between out-of-range keys
        // stays flat until it comes back into range.
        const double vol = std::clamp(sound.volume_db.number_at(t), document::clip_volume_min_db,
                                      document::clip_volume_max_db);
        // Decibels to a linear factor: -6 dB gives about 0.5. The arithmetic is in float on
        // purpose, because the results are compared exactly and another precision would change the
        // last bits.
        const float g = std::pow(10.0f, float(vol) / 20.0f);
        const float p = float(std::clamp(sound.pan.number_at(t), -1.0, 1.0));
        // Pan -1 to 1 becomes an angle from 0 to a quarter turn. At centre both cosine and sine
        // are 0.707, and the factor sqrt 2 below brings them back to 1, so an unpanned clip keeps
        // its level.
        const float theta = (p + 1) * 0.5f * std::numbers::pi_v<float> / 2;
        left[i] *= std::cos(theta) * g * std::numbers::sqrt2_v<float>;
        right[i] *= std::sin(theta) * g * std::numbers::sqrt2_v<float>;
    }
}

TEST(ClipGains, AreThoseOfEveryFrameEvaluated) {
    using document::Interpolation;
    struct Case {
        const char* name;
        std::vector<document::Keyframe> volume, pan;
        std::uint64_t first;
    };
    const auto key = [](Time t, double v, Interpolation i = Interpolation::Linear) {
        return document::Keyframe{.time = t, .value = v, .interpolation = i};
    };
    // At 1000 frames a second a key at 1/3 s falls between frames 333 and 334, and one at 100/1000
    // s exactly on frame 100. A run that starts at 700 has its pan key, near frame 111, already
    // behind it.
    const Case cases[] = {
        {"no keys", {}, {}, 5},
        {"one volume key between frames", {key(Time{1, 3}, -6)}, {}, 0},
        {"a ramp with keys between frames", {key(Time{1, 7}, 0), key(Time{2, 3}, -20)}, {}, 3},
        {"keys on frames", {key(Time{100, 1000}, 0), key(Time{900, 1000}, 6)}, {}, 0},
        {"a key before the clip", {key(Time{-1}, -3), key(Time{1, 2}, 3)}, {}, 0},
        {"keys after the run", {key(Time{5}, 0), key(Time{6}, -9)}, {}, 0},
        {"a held volume and a pan ramp",
         {key(Time{1, 5}, -3, Interpolation::Hold), key(Time{3, 5}, 0)},
         {key(Time{0}, -1), key(Time{1}, 1)},
         100},
        {"a pan alone, the run starting late", {}, {key(Time{1, 9}, 0.5)}, 700},
        {"beyond the ranges", {key(Time{0}, 40), key(Time{1, 2}, -90)}, {key(Time{1, 4}, 3)}, 0},
    };
    constexpr std::uint32_t rate = 1000;
    for (const Case& c : cases) {
        document::ClipAudio sound;
        for (const auto& k : c.volume) sound.volume_db.set_key(k);
        for (const auto& k : c.pan) sound.pan.set_key(k);
        // 1500 frames are 1.5 s, so the keys at 5 s and 6 s lie beyond the run.
        std::vector<float> left(1500), right(1500);
        // The patterns repeat every 7 and 5 frames and never reach zero, where a wrong gain would
        // not show.
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] = 0.25f + float(i % 7) * 0.1f;
            right[i] = -0.5f + float(i % 5) * 0.2f;
        }
        // Copied before either path runs, since both overwrite their input.
        std::vector<float> want_left = left, want_right = right;
        every_frame(sound, c.first, want_left, want_right, rate);
        apply_volume_and_pan(sound, c.first, left, right, rate);
        // Exact equality, without a tolerance: a gain that is merely close fails.
        EXPECT_EQ(left, want_left) << c.name;
        EXPECT_EQ(right, want_right) << c.name;
    }
}

}  // namespace
}  // namespace audio
