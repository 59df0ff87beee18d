#pragma once
// The keyboard focus ring the widgets wear, for controls built elsewhere that take the focus.

#include <vector>

#include "platform/ui/div.hpp"
#include "platform/ui/style.hpp"
#include "ui/theme/colours.hpp"

namespace ui::widgets {

// Two hard shadows: a 2 px gap in the page colour inside a 4 px ring of the focus colour.
std::vector<platform::ui::BoxShadow> focus_ring_shadows(const ThemeColours& c);
// A refinement that puts on those shadows (for `focus_visible`).
platform::ui::StyleRefiner focus_ring(const ThemeColours& c);

}  // namespace ui::widgets
