/*
 * Formats with fixed_text, then trims zeros only behind a point: "1.50" becomes "1.5", but "100"
 * stays.
 */
#include "ui/number/format_number.hpp"

#include "base/fixed_text.hpp"

namespace ui {

std::string format_number(double value, std::uint16_t decimals) {
    std::string text = base::fixed_text(value, decimals);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    // Trimming comes first, so "-0.00" has already become "-0" here.
    return text == "-0" ? "0" : text;
}

}  // namespace ui
