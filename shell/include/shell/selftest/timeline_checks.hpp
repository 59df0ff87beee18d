#pragma once
// The self-test's timeline checks on the demo project, and their judges: pure functions from
// measured values to success or the exact failure text.

#include <cstddef>

#include "base/time.hpp"
#include "shell/selftest/runner.hpp"

namespace shell::selftest {

// "Cut and ripple delete", "Insert, overwrite, lift and extract", "Double speed".
CheckResult check_cut_and_ripple();
CheckResult check_insert_overwrite_lift_extract();
CheckResult check_double_speed();

// One new clip and one more span on the track, else "the cut did not make two clips".
CheckResult judge_cut(std::size_t new_clips, std::size_t spans_before, std::size_t spans_after);
// After earlier than before, else "ripple delete left the length at {debug of after}".
CheckResult judge_ripple(base::Time before, base::Time after);
// `end` equal to `expected`, else `message`.
CheckResult judge_end(base::Time end, base::Time expected, const char* message);
// |after - old / 2| < 0.05 s, else "double speed gave {debug of after}".
CheckResult judge_double_speed(double old_seconds, base::Time after);

}  // namespace shell::selftest
