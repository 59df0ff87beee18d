#include "ui/widgets/focus_ring.hpp"

namespace ui::widgets {

namespace pui = platform::ui;

std::vector<pui::BoxShadow> focus_ring_shadows(const ThemeColours& c) {
    // Shadows paint in list order, each over the last: the ring first, then the gap over its
    // inner half.
    return {{c.focus_ring, {0, 0}, 0, 4}, {c.background, {0, 0}, 0, 2}};
}

pui::StyleRefiner focus_ring(const ThemeColours& c) {
    return [shadows = focus_ring_shadows(c)](pui::Style s) {
        s.shadows = shadows;
        return s;
    };
}

}  // namespace ui::widgets
