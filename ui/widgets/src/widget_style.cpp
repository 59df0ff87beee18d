/*
 * Makes small style changes as closures that take a style by value and return it altered, leaving
 * the other properties alone, and blends one colour over another.
 */
#include "widget_style.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui::widgets::detail {

namespace pui = platform::ui;

pui::StyleRefiner fill(pui::Hsla background) {
    return [background](pui::Style s) {
        // Replaces the whole background, so a gradient set earlier goes too.
        s.background = pui::Background{background, {}};
        return s;
    };
}

pui::StyleRefiner text(pui::Hsla colour) {
    return [colour](pui::Style s) {
        s.text.color = colour;
        return s;
    };
}

pui::StyleRefiner fill_and_text(pui::Hsla background, pui::Hsla colour) {
    return [background, colour](pui::Style s) {
        s.background = pui::Background{background, {}};
        s.text.color = colour;
        return s;
    };
}

pui::StyleRefiner shown() {
    return [](pui::Style s) {
        s.visibility = pui::Visibility::Visible;
        return s;
    };
}

pui::Hsla over(pui::Hsla fg, pui::Hsla bg) {
    if (fg.a >= 1) return fg;
    if (fg.a <= 0) return bg;
    const pui::Rgba f = fg.to_rgba();
    const pui::Rgba b = bg.to_rgba();
    // Source-over blending with straight alpha, hence the division by the result's alpha.
    // Half-transparent black over opaque white gives alpha 1 and channels of 0.5, stored as 128.
    const float a = f.a + b.a * (1 - f.a);
    auto channel = [&](float fc, float bc) {
        const float v = a > 0 ? (fc * f.a + bc * b.a * (1 - f.a)) / a : 0;
        return std::uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    // Packed as red, green, blue, alpha from the top byte down, so a blend is rounded to 8 bits
    // per channel.
    const std::uint32_t hex = channel(f.r, b.r) << 24 | channel(f.g, b.g) << 16 |
                              channel(f.b, b.b) << 8 | std::uint32_t(std::lround(a * 255));
    return pui::rgba(hex);
}

}  // namespace ui::widgets::detail
