#pragma once
// Times as frame counts of one frame rate, and back.

#include <cstdint>
#include <limits>

#include "base/time.hpp"
#include "document/frame_rate.hpp"

namespace interchange {

// a + b held to the signed 64-bit range.
inline std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
}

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
