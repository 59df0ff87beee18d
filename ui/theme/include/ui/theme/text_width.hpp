#pragma once
// How wide a line of text will be, shaped before layout by the text system that paints it, in
// the window's current text style.

#include <string_view>

#include "platform/ui/window.hpp"

namespace ui {

// ceil(width at size and weight) + 1 + 2 × padding.
float measure_text_width(std::string_view text, platform::ui::Window& window, float size,
                         float weight, float padding);

// The width at 12 px in "Menlo", not rounded.
float measure_mono_width(std::string_view text, platform::ui::Window& window);

// The width at 12 px in the window's family, not rounded.
float measure_ui_text_width(std::string_view text, platform::ui::Window& window);

}  // namespace ui
