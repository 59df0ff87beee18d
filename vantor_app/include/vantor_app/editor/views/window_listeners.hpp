#pragma once
// The editor window's own listener that closes an open menu when the user presses outside it.

#include "platform/ui/element.hpp"
#include "platform/ui/geometry.hpp"
#include "vantor_app/editor/state/editor.hpp"

namespace vantor_app::editor {

// left <= x < left + width and top <= y < top + height; a coordinate that is not a number is
// outside.
bool inside_bounds(platform::ui::Bounds bounds, platform::ui::Point point);

// The menu element, which registers a window-wide mouse-down listener each time it paints. In
// the capture phase, before any element handles the press, and unless the window shows a
// prompt or the editor has a drag under way, a press outside the menu's painted bounds runs
// on_close_menu on the editor; the press goes on to whatever lies under the pointer.
platform::ui::AnyElement close_menu_on_click_outside(platform::ui::AnyElement menu,
                                                     platform::ui::WeakEntity<Editor> editor);

}  // namespace vantor_app::editor
