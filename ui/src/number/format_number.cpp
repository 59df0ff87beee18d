#include "ui/number/format_number.hpp"

#include <charconv>
#include <limits>

namespace ui {

std::string format_number(double value, std::uint16_t decimals) {
    // Sign, integer digits of the largest double, point and fraction digits.
    std::string text(2 + std::numeric_limits<double>::max_exponent10 + 1 + decimals, '\0');
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, decimals);
    text.resize(written.ptr - text.data());
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

}  // namespace ui
