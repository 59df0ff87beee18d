/*
 * Gives a row rounded corners, a hand cursor and a hover fill, whose colour is copied into the
 * callback so it needs no reference to `colours`.
 */
#include "vantor_app/editor/views/panels/pointer_row.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;

pui::Div pointer_row(pui::Div row, const ui::ThemeColours& colours, float radius) {
    return std::move(row)
        .rounded(radius)
        .cursor(pui::Cursor::PointingHand)
        .hover([hover = colours.hover_fill](pui::Style s) {
            s.background.solid = hover;
            return s;
        });
}

}  // namespace vantor_app::editor::panels
