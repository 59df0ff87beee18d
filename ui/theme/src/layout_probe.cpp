/*
 * Hands a layout callback to a canvas placed absolutely at the top left of its container, at full
 * size.
 */
#include "ui/theme/layout_probe.hpp"

#include "platform/ui/canvas.hpp"

namespace ui {

platform::ui::AnyElement layout_probe(LayoutProbeCallback on_layout) {
    namespace pui = platform::ui;
    return pui::canvas(std::move(on_layout), nullptr)
        .absolute()
        .left(pui::px(0))
        .top(pui::px(0))
        .size_full();
}

}  // namespace ui
