/*
 * Formats with fixed_text, then turns the point into a comma for every language except English.
 */
#include "ui/i18n/decimal_text.hpp"

#include <algorithm>

#include "base/fixed_text.hpp"

namespace ui {

std::string decimal_text(double value, int decimals, UiLanguage language) {
    std::string text = base::fixed_text(value, decimals);
    if (language != UiLanguage::en) std::ranges::replace(text, '.', ',');
    return text;
}

}  // namespace ui
