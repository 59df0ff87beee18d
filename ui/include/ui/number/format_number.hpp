#pragma once
// The short text of a numeric control's value.

#include <cstdint>
#include <string>

namespace ui {

// `value` rounded to `decimals` fraction digits (exact ties to even), without trailing zeros
// after the point and without a negative sign on zero: 1.5 for (1.5, 2), 0 for (-0.001, 2).
std::string format_number(double value, std::uint16_t decimals);

}  // namespace ui
