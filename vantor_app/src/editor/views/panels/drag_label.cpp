/*
 * Draws the one-line label that follows the pointer during a drag, as a raised box around the text
 * in `label`.
 */
#include "vantor_app/editor/views/panels/drag_label.hpp"

#include "platform/ui/div.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/raised.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;

// Size, weight and colour are all set here. The line height of 16 with padding of 4 above and
// below makes the label 24 high.
pui::AnyElement DragLabel::render(pui::Window&, pui::Context<DragLabel>& cx) {
    const ui::ThemeColours& colours = ui::theme_colours(cx);
    return pui::div()
        .id("drag-label")
        .py(4)
        .px(10)
        .rounded(6)
        .bg(colours.surface)
        .shadow(ui::widgets::raised_shadows(colours))
        .text_size(12)
        .line_height(16)
        .font_weight(400)
        // The pointer's layer inherits no colour from the window.
        .text_color(colours.text)
        .child(label)
        .into_element();
}

}  // namespace vantor_app::editor::panels
