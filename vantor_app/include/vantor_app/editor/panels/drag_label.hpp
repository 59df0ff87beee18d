#pragma once
// The chip that follows the pointer while a media item is dragged out of the media panel: its
// label in the text colour on the raised surface colour, rounded, with the theme's two
// shadows. Main thread only.

#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"

namespace vantor_app::editor::panels {

struct DragLabel {
    std::string label;

    platform::ui::AnyElement render(platform::ui::Window& window,
                                    platform::ui::Context<DragLabel>& cx);
};

}  // namespace vantor_app::editor::panels
