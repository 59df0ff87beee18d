#pragma once
// The raised panel of popovers, and a menu in it whose entries close the popover before their
// handlers run.

#include <vector>

#include "platform/kit/components/popover.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/menu.hpp"
#include "ui/widgets/raised.hpp"

namespace ui::widgets::detail {

using ui::widgets::raised_panel;

platform::ui::AnyElement popover_menu_panel(const ThemeColours& c,
                                            const std::vector<components::menu::MenuItem>& entries,
                                            platform::ui::Context<platform::kit::PopoverState>& cx);

}  // namespace ui::widgets::detail
