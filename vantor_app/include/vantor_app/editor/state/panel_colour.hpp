#pragma once
// A document colour (red, green, blue and alpha in 0 .. 1) as the interface paints it and as
// the recent colours keep it.

#include <array>
#include <cstdint>

#include "document/rgba.hpp"
#include "platform/ui/color.hpp"

namespace vantor_app::editor::panels {

// Each channel held within 0 .. 1 and rounded to 8 bits; not a number counts as 0.
platform::ui::Hsla panel_colour(const document::Rgba& colour);
// Its red, green and blue the same way.
std::array<std::uint8_t, 3> colour_bytes(const document::Rgba& colour);

}  // namespace vantor_app::editor::panels
