#pragma once
// The look of the panels' clickable rows and cards: rounded corners, the pointing hand, and the
// theme's hover background under the pointer.

#include "platform/ui/div.hpp"
#include "ui/theme/colours.hpp"

namespace vantor_app::editor::panels {

platform::ui::Div pointer_row(platform::ui::Div row, const ui::ThemeColours& colours,
                              float radius = 6);

}  // namespace vantor_app::editor::panels
