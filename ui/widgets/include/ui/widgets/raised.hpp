#pragma once
// The look of popovers and floating cards: their two shadows, and the panel that wears them.

#include <vector>

#include "platform/ui/div.hpp"
#include "platform/ui/style.hpp"
#include "ui/theme/colours.hpp"

namespace ui::widgets {

// Dark: black at 50 % 6 px down blurred 20, and a 1 px white ring at 8 %. Light: black at
// 10 % 4 px down blurred 16, and a 1 px black ring at 6 %.
std::vector<platform::ui::BoxShadow> raised_shadows(const ThemeColours& c);

// The raised surface with those shadows, corner radius 8 and padding 4.
platform::ui::Div raised_panel(const ThemeColours& c);

}  // namespace ui::widgets
