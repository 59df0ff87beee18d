/*
 * Writes numbers for the checks' messages without exponents, singly or as a bracketed list of
 * three.
 */
#include "shell/selftest/number_forms.hpp"

#include <charconv>
#include <cmath>

namespace shell::selftest {

std::string plain_number(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, end.ptr);
}

std::string number_list(const std::array<double, 3>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string number = plain_number(values[i]);
        // Whole numbers get a decimal here, so 255 and 1.5 print as 255.0 and 1.5; NaN and inf
        // stay bare.
        if (std::isfinite(values[i]) && number.find('.') == std::string::npos) number += ".0";
        text += (i == 0 ? "" : ", ") + number;
    }
    return text + "]";
}

}  // namespace shell::selftest
