#pragma once
// The chip that follows the pointer while a media card, a title card or an effect is dragged
// out of the left panel: its label in the text colour on the raised surface colour, rounded,
// with the theme's two shadows. Main thread only.

#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"

namespace vantor_app::editor::panels {

struct DragLabel {
    std::string label;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<DragLabel>& cx);
};

// A drag's preview: a DragLabel holding a copy of the drag's label.
template <class Drag>
platform::ui::AnyView new_drag_label_view(const Drag& drag, platform::ui::Window&,
                                          platform::ui::App& app) {
    return platform::ui::AnyView(app.new_entity<DragLabel>(
        [label = drag.label](platform::ui::Context<DragLabel>&) { return DragLabel{label}; }));
}

}  // namespace vantor_app::editor::panels
