#pragma once
// What the kit's pressable controls (buttons, switches, checkboxes) share: an id, a tab stop
// with a focus ring, the pointing hand, a press by click or by Enter or Space while focused,
// and none of it while disabled.

#include "platform/ui/div.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"

namespace platform::kit::detail {

using PressHandler = ui::Shared<void(const ui::ClickEvent&, ui::Window&, ui::App&)>;

// The listener as a shared handler; none when it is empty.
inline PressHandler share(ui::Listener<ui::ClickEvent> f) {
    return f ? std::make_shared<const ui::Listener<ui::ClickEvent>>(std::move(f)) : nullptr;
}

// box with the control's id, pressing and focusing like a control: handler (when set and not
// disabled) runs on a click and on Enter or Space while the box has focus. Disabled, the box
// is drawn at 40 % and takes no focus.
ui::Div pressable(const ui::ElementId& id, ui::Div box, ui::Window& window, ui::App& app, bool disabled,
                  PressHandler handler);

// The focus ring: 2 px in the theme's "ring" colour.
ui::BoxShadow focus_ring(ui::App& app);

}  // namespace platform::kit::detail
