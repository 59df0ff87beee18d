#pragma once
// What the kit's pressable controls (buttons, switches, checkboxes) share: an id, a tab stop
// with a focus ring, the pointing hand, a press by click or by Enter or Space while focused,
// and none of it while disabled.

#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"

namespace platform::kit::detail {

// box with the control's id, pressing and focusing like a control: on_click (when set and not
// disabled) runs on a click, and on Enter or Space while the box has focus. Disabled, the box
// is drawn at 40 %, takes no focus and says so to assistive technology.
ui::Div pressable(const ui::ElementId& id, ui::Div box, ui::Window& window, ui::App& app,
                  bool disabled, ui::Listener<ui::ClickEvent> on_click);

// The focus ring: 2 px in the theme's "ring" colour.
ui::BoxShadow focus_ring(ui::App& app);

}  // namespace platform::kit::detail
