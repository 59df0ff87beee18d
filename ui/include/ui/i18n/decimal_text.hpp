#pragma once
// Numbers with decimals in the texts of an interface language, never through the C locale.

#include <string>

#include "ui/i18n/language.hpp"

namespace ui {

// `value` with `decimals` digits after the language's own separator: a point in English, a
// comma in every other language ("1.5" and "1,5").
std::string decimal_text(double value, int decimals, UiLanguage language);

}  // namespace ui
