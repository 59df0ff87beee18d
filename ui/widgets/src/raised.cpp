/*
 * Gives popover panels their fill, rounding, padding and shadows.
 */
#include "ui/widgets/raised.hpp"

namespace ui::widgets {

namespace pui = platform::ui;

std::vector<pui::BoxShadow> raised_shadows(const ThemeColours& c) {
    if (c.dark) {
        // The unblurred second shadow, spread by 1 px, forms an outline: white on dark themes,
        // black on light.
        return {{pui::hsla(0, 0, 0, 0.5f), {0, 6}, 20, 0},
                {pui::hsla(0, 0, 1, 0.08f), {0, 0}, 0, 1}};
    }
    return {{pui::hsla(0, 0, 0, 0.1f), {0, 4}, 16, 0}, {pui::hsla(0, 0, 0, 0.06f), {0, 0}, 0, 1}};
}

pui::Div raised_panel(const ThemeColours& c) {
    return pui::div().bg(c.surface).rounded(8).p(4).shadow(raised_shadows(c));
}

}  // namespace ui::widgets
