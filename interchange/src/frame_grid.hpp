#pragma once
// Times as frame counts of one frame rate, and back.

#include <cstdint>

#include "base/time.hpp"
#include "document/frame_rate.hpp"

namespace interchange {

struct FrameGrid {
    document::FrameRate rate;

    // The nearest frame, halves up.
    std::int64_t frames(base::Time t) const {
        return base::time_to_frames(rate.num, rate.den, t, true);
    }
    // The frames needed to reach t: rounded up.
    std::int64_t frames_up(base::Time t) const {
        return -base::time_to_frames(rate.num, rate.den, -t, false);
    }
    // f x den / num, reduced.
    base::Time time(std::int64_t f) const { return base::frames_to_time(rate.num, rate.den, f); }
};

}  // namespace interchange
