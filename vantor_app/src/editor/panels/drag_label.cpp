/*
 * Renders a drag label as a small rounded box in the theme's surface colour, with shadows chosen
 * for a dark or light theme.
 */
#include "vantor_app/editor/panels/drag_label.hpp"

#include <vector>

#include "platform/ui/div.hpp"
#include "ui/theme/colours.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;

pui::AnyElement DragLabel::render(pui::Window&, pui::Context<DragLabel>& cx) {
    const ui::ThemeColours& colours = ui::theme_colours(cx);
    std::vector<pui::BoxShadow> shadows;
    // Both themes pair a soft shadow, shifted down, with an unblurred one that spreads by 1 and so
    // reads as a thin outline. The dark theme's outline is white at 8%, as black would hardly
    // show.
    if (colours.dark)
        shadows = {{pui::hsla(0, 0, 0, 0.5f), {0, 6}, 20, 0},
                   {pui::hsla(0, 0, 1, 0.08f), {}, 0, 1}};
    else
        shadows = {{pui::hsla(0, 0, 0, 0.1f), {0, 4}, 16, 0},
                   {pui::hsla(0, 0, 0, 0.06f), {}, 0, 1}};
    return pui::div()
        .id("drag-label")
        .py(4)
        .px(10)
        .rounded(6)
        .bg(colours.surface)
        .shadow(std::move(shadows))
        .text_size(12)
        .line_height(16)
        .font_weight(400)
        // The pointer's layer inherits no colour from the window.
        .text_color(colours.text)
        .child(label)
        .into_element();
}

}  // namespace vantor_app::editor::panels
