/*
 * Rounds lengths to whole frames and raises them to at least one; a rate with a zero part leaves
 * them unchanged.
 */
#include "document/edit/frame_grid.hpp"

#include <limits>

namespace document::edit {

using base::Time;

namespace {

bool has_grid(FrameRate rate) {
    return rate.num != 0 && rate.den != 0;
}

}  // namespace

Time one_frame(FrameRate rate) {
    return has_grid(rate) ? Time::normalize(rate.den, rate.num) : Time{};
}

Time on_frames(Time length, FrameRate rate) {
    if (!has_grid(rate)) return length;
    const __int128 scale = __int128{length.den} * rate.den;
    // Adding half the divisor rounds to the nearest frame, halves up: 1/10 s at 25/1 is 2.5
    // frames, and (50 + 10) / 20 gives 3.
    const __int128 frames128 = (2 * __int128{length.num} * rate.num + scale) / (2 * scale);
    constexpr __int128 max = std::numeric_limits<int64_t>::max();
    const __int128 frames = frames128 > max ? max : frames128;
    const Time frame = one_frame(rate);
    const Time aligned = Time::normalize(frames * rate.den, rate.num);
    return aligned < frame ? frame : aligned;
}

}  // namespace document::edit
