#include "base/fixed_text.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace base {

std::string fixed_text(double value, int decimals) {
    decimals = std::max(decimals, 0);
    // Sign, the integer digits of the largest double, point and decimals.
    std::string text(2 + std::numeric_limits<double>::max_exponent10 + 1 + decimals, '\0');
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, decimals);
    text.resize(written.ptr - text.data());
    return text;
}

}  // namespace base
