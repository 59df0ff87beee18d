/*
 * Converts colours between packed hex, RGB and HSLA, with components from 0 to 1. rgb and rgba
 * unpack the bytes and go through from_rgb; Hsla::to_rgba makes the way back.
 */
#include "platform/ui/color.hpp"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// One channel at hue t, between the lowest value p and the highest q: it rises over the first
// sixth, holds until a half, falls until two thirds and then stays at p.
float hue_channel(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.f / 6) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.f / 3) return p + (q - p) * (2.f / 3 - t) * 6;
    return p;
}

Hsla from_rgb(float r, float g, float b, float a) {
    float mx = std::max({r, g, b});
    float mn = std::min({r, g, b});
    float l = (mx + mn) / 2;
    // Grey has no hue, and the divisions by d below would be by zero.
    if (mx == mn) return {0, 0, l, a};
    float d = mx - mn;
    float s = l > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
    float h;
    if (mx == r) {
        // The 6 keeps the hue from going negative: red 1, green 0, blue 0.5 gives -0.5 + 6 = 5.5,
        // which becomes about 0.92 of a turn.
        h = (g - b) / d + (g < b ? 6 : 0);
    } else if (mx == g) {
        h = (b - r) / d + 2;
    } else {
        h = (r - g) / d + 4;
    }
    return {h / 6, s, l, a};
}

}  // namespace

Rgba Hsla::to_rgba() const {
    // Hue wraps, so 1.25 and -0.75 both mean 0.25, while the other components are clamped.
    float hue = h - std::floor(h);
    float sat = std::clamp(s, 0.f, 1.f);
    float lig = std::clamp(l, 0.f, 1.f);
    float alpha = std::clamp(a, 0.f, 1.f);
    if (sat == 0) return {lig, lig, lig, alpha};
    float q = lig < 0.5f ? lig * (1 + sat) : lig + sat - lig * sat;
    float p = 2 * lig - q;
    return {hue_channel(p, q, hue + 1.f / 3), hue_channel(p, q, hue), hue_channel(p, q, hue - 1.f / 3),
            alpha};
}

// Makes the colour opaque: 0xff0000 becomes 0xff0000ff.
Hsla rgb(std::uint32_t hex) { return rgba((hex << 8) | 0xff); }

Hsla rgba(std::uint32_t hex) {
    auto channel = [&](int shift) { return static_cast<float>((hex >> shift) & 0xff) / 255.f; };
    return from_rgb(channel(24), channel(16), channel(8), channel(0));
}

}  // namespace platform::ui
