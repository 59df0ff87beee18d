#pragma once
// The two raised surfaces of the kit, shared by the components that draw them.

#include "platform/kit/theme.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

// Popovers and menus: a small padding, rounded and bordered, in the popover colours with a soft
// shadow.
ui::Div popover_surface(ui::Div d, const Theme& t);

// Dialogs and prompts: rounded and bordered on the popover colour with a deep shadow,
// occluding what lies under them.
ui::Div card_surface(ui::Div d, const Theme& t);

}  // namespace platform::kit
