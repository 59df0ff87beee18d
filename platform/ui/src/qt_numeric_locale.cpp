/*
 * Sets the process-wide LC_NUMERIC category and no other locale category.
 */
#include "qt_numeric_locale.hpp"

#include <clocale>

namespace platform::ui {

void use_c_numbers() {
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace platform::ui
