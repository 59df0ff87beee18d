/*
 * Indexes past the last swatch start again from the first.
 */
#include "ui/theme/swatches.hpp"

namespace ui {

Colour swatch_colour(std::size_t index) {
    return platform::ui::rgb(SWATCHES[index % SWATCHES.size()].rgb);
}

}  // namespace ui
