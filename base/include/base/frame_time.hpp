#pragma once
// Times on sample and frame grids.

#include <cstdint>

#include "base/time.hpp"

namespace base {

// t x rate rounded to the nearest whole sample, halves up (also for negative times),
// saturated to 64 bits.
int64_t time_to_samples(Time t, uint64_t rate);

// t moved to the nearest frame start at num/den frames a second (halves up); the largest time
// when num is 0.
Time snap_to_frame(uint32_t num, uint32_t den, Time t);

// The frames needed to cover `duration` at num/den frames a second: rounded up, saturated,
// and 0 for a duration that is not positive.
int64_t frame_count(Time duration, uint32_t num, uint32_t den);

}  // namespace base
