#pragma once
// Numbers written with a fixed count of decimals, never through the C locale.

#include <string>

namespace base {

// `value` with exactly `decimals` digits after a point (none and no point for 0), the exact
// binary value rounded to the nearest, a tie to even: "1.2" for (1.25, 1), "-0.0" for
// (-0.04, 1). Infinities and NaN give "inf", "-inf" and "nan". The point is a point whatever
// locale the process runs under.
std::string fixed_text(double value, int decimals);

}  // namespace base
