/*
 * Converts between rational times and counts of samples or frames. Products are taken in 128 bits,
 * and results beyond 64 bits are saturated instead of wrapping.
 */
#include "base/frame_time.hpp"

#include <limits>

namespace base {

namespace {

int64_t saturate(__int128 v) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    return v > max ? max : v < min ? min : static_cast<int64_t>(v);
}

}  // namespace

int64_t time_to_samples(Time t, uint64_t rate) {
    const __int128 p = __int128{t.num} * static_cast<__int128>(rate);
    const __int128 q = t.den;
    __int128 index = p / q;
    __int128 remainder = p % q;
    // Division truncates toward zero, so a negative quotient is moved down to the floor. Halves
    // then round up: -1/4 s at rate 2 is -0.5, floored to -1 with remainder 2 of 4, and gives 0.
    if (remainder < 0) {
        index -= 1;
        remainder += q;
    }
    if (2 * remainder >= q) index += 1;
    return saturate(index);
}

Time snap_to_frame(uint32_t num, uint32_t den, Time t) {
    if (num == 0) return Time{std::numeric_limits<int64_t>::max(), 1};
    return frames_to_time(num, den, time_to_frames(num, den, t, true));
}

int64_t frame_count(Time duration, uint32_t num, uint32_t den) {
    const __int128 p = __int128{duration.num} * num;
    const __int128 q = __int128{duration.den} * den;
    if (q == 0) return p > 0 ? std::numeric_limits<int64_t>::max() : 0;
    __int128 frames = p / q;
    __int128 remainder = p % q;
    if (remainder < 0) {
        frames -= 1;
        remainder += q;
    }
    // A started frame counts whole: 1 s at 30000/1001 is 29 with remainder 971, so 30.
    if (remainder != 0) frames += 1;
    return frames < 0 ? 0 : saturate(frames);
}

}  // namespace base
