#pragma once
// Looks the widgets share: the keyboard focus ring, interaction fills, the raised card's
// shadows and colour compositing.

#include <vector>

#include "platform/ui/div.hpp"
#include "platform/ui/style.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/focus_ring.hpp"
#include "ui/widgets/raised.hpp"

namespace ui::widgets::detail {

using ui::widgets::focus_ring;
using ui::widgets::focus_ring_shadows;

// A refinement that sets the background, the text colour, or both.
platform::ui::StyleRefiner fill(platform::ui::Hsla background);
platform::ui::StyleRefiner text(platform::ui::Hsla colour);
platform::ui::StyleRefiner fill_and_text(platform::ui::Hsla background, platform::ui::Hsla colour);
platform::ui::StyleRefiner shown();

using ui::widgets::raised_shadows;

// fg composited over bg: fg when opaque, bg when fg is transparent, else the blend.
platform::ui::Hsla over(platform::ui::Hsla fg, platform::ui::Hsla bg);

}  // namespace ui::widgets::detail
