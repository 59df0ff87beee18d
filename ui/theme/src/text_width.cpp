/*
 * Measures one line of text in the window's current text style, with the size and, where asked,
 * the weight or family replaced. Whatever else that style sets at the time of the call therefore
 * affects the result.
 */
#include "ui/theme/text_width.hpp"

#include <cmath>

#include "ui/theme/type_style.hpp"

namespace ui {
namespace {

float line_width(std::string_view text, platform::ui::Window& window,
                 platform::ui::TextStyle style) {
    return window.text_system().line_width(text, style);
}

platform::ui::TextStyle at_size(const platform::ui::Window& window, float size) {
    platform::ui::TextStyle style = window.text_style();
    style.size = size;
    return style;
}

}  // namespace

float measure_text_width(std::string_view text, platform::ui::Window& window, float size,
                         float weight, float padding) {
    platform::ui::TextStyle style = at_size(window, size);
    style.weight = weight;
    return std::ceil(line_width(text, window, style)) + 1 + 2 * padding;
}

float measure_mono_width(std::string_view text, platform::ui::Window& window) {
    platform::ui::TextStyle style = at_size(window, 12);
    style.family = mono_family;
    return line_width(text, window, style);
}

float measure_ui_text_width(std::string_view text, platform::ui::Window& window) {
    return line_width(text, window, at_size(window, 12));
}

}  // namespace ui
