/*
 * Checks the arithmetic between rational times in seconds, sample counts and frames, mostly at the
 * points where rounding turns or the result leaves the range of int64_t.
 */
#include "base/frame_time.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace base {
namespace {

TEST(FrameTime, TimeToSamples) {
    struct Case {
        Time t;
        uint64_t rate;
        int64_t samples;
    };
    // Halves go up, towards positive infinity: 1/96000 s at 48000 is 0.5 and gives 1, -0.5 gives 0
    // and -1.5 gives -1. A rate of 0 gives 0, and products past int64_t stop at its ends.
    const std::vector<Case> cases = {
        {{1, 3}, 48000, 16000},
        {{1, 96000}, 48000, 1},
        {{-1, 96000}, 48000, 0},
        {{-3, 96000}, 48000, -1},
        {{5, 1}, 0, 0},
        {{-1, 3}, 48000, -16000},
        {{std::numeric_limits<int64_t>::max(), 1}, 48000, std::numeric_limits<int64_t>::max()},
        {{std::numeric_limits<int64_t>::min(), 1}, 48000, std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(time_to_samples(c.t, c.rate), c.samples) << c.t.num << "/" << c.t.den;
}

TEST(FrameTime, SnapToFrame) {
    // One second is 29.97 frames; the nearest is frame 30, at 30 * 1001 / 30000 = 1001/1000 s.
    EXPECT_EQ(snap_to_frame(30000, 1001, Time{1, 1}), (Time{1001, 1000}));
    EXPECT_EQ(snap_to_frame(25, 1, Time{1, 50}), (Time{1, 25}));  // a half goes up
    EXPECT_EQ(snap_to_frame(25, 1, Time{-1, 50}), (Time{0, 1}));
    EXPECT_EQ(snap_to_frame(25, 1, Time{3, 100}), (Time{1, 25}));
    // A frame rate of zero has no frames to snap to and gives the largest time.
    EXPECT_EQ(snap_to_frame(0, 1, Time{1, 1}), (Time{std::numeric_limits<int64_t>::max(), 1}));
}

TEST(FrameTime, FrameCount) {
    EXPECT_EQ(frame_count(Time{10, 1}, 30000, 1001), 300);
    EXPECT_EQ(frame_count(Time{0, 1}, 30000, 1001), 0);
    EXPECT_EQ(frame_count(Time{-5, 1}, 25, 1), 0);
    EXPECT_EQ(frame_count(Time{1, 25}, 25, 1), 1);
    // A frame begun counts in full: 41/1000 s * 25 = 1.025 frames, so 2.
    EXPECT_EQ(frame_count(Time{41, 1000}, 25, 1), 2);
}

}  // namespace
}  // namespace base
