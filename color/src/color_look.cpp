/*
 * Turns a number into a look and runs a colour through that look's formula. The formulas sit in a
 * table indexed by the stored name, so the order of its entries must match the order of the names.
 * apply_to_color computes the luminance once, hands it to the chosen formula with the three
 * channels, and then limits the result.
 */
#include "color/color_look.hpp"

#include <cmath>

namespace color {
namespace {

using Mix = Rgb (*)(float r, float g, float b, float y);

// Each mix in single precision, exactly in the order of its formula.
constexpr Mix mixes[ColorLook::count] = {
    // None
    [](float r, float g, float b, float) {
        return Rgb{r, g, b};
    },
    // Warm
    [](float r, float g, float b, float y) {
        return Rgb{(r * 1.06f + 0.02f - y) * 1.08f + y, (g * 1.01f - 0.0f - y) * 1.08f + y,
                   (b * 0.9f - y) * 1.08f + y};
    },
    // Cool
    [](float r, float g, float b, float y) {
        return Rgb{(r * 0.92f - y) * 0.95f + y, (g * 1.0f - y) * 0.95f + y,
                   (b * 1.08f + 0.02f - y) * 0.95f + y};
    },
    // Film
    [](float r, float g, float b, float y) {
        const auto film = [y](float x) {
            return ((x * 0.92f + 0.05f - 0.5f) * 0.92f + 0.5f - y) * 0.82f + y;
        };
        return Rgb{film(r), film(g), film(b)};
    },
    // Blockbuster: dark tones towards teal, light tones towards orange.
    [](float r, float g, float b, float y) {
        // Runs from -1 at black to 1 at white and is 0 at luminance 0.5, where the tint vanishes.
        // Black gives d = -1, so its blue becomes (0 + 0.07) * 1.1 = 0.077.
        float d = y + y - 1.0f;
        d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
        const Rgb k = d < 0.0f ? Rgb{0.04f, -0.03f, -0.07f} : Rgb{0.07f, 0.02f, -0.06f};
        return Rgb{(r + d * k[0] - y) * 1.1f + y, (g + d * k[1] - y) * 1.1f + y,
                   (b + d * k[2] - y) * 1.1f + y};
    },
    // Faded
    [](float r, float g, float b, float y) {
        const auto faded = [y](float x) { return (x * 0.82f + 0.1f - y) * 0.75f + y; };
        return Rgb{faded(r), faded(g), faded(b)};
    },
    // Noir
    [](float, float, float, float y) {
        const float grey = (y - 0.5f) * 1.25f + 0.5f;
        return Rgb{grey, grey, grey};
    },
    // Vivid
    [](float r, float g, float b, float y) {
        const auto vivid = [y](float x) { return ((x - 0.5f) * 1.12f + 0.5f - y) * 1.4f + y; };
        return Rgb{vivid(r), vivid(g), vivid(b)};
    },
    // Vintage
    [](float r, float g, float b, float y) {
        return Rgb{((r * 1.04f + 0.04f - y) * 0.7f + y) * 0.9f + 0.04f,
                   ((g * 0.98f + 0.03f - y) * 0.7f + y) * 0.9f + 0.04f,
                   ((b * 0.85f + 0.05f - y) * 0.7f + y) * 0.9f + 0.04f};
    },
};

}  // namespace

ColorLook ColorLook::from_number(double number) {
    const double n = std::round(number);
    // Written as a negated test so that NaN also ends as None; the cast below then sees just whole
    // numbers from 1 to count - 2.
    if (!(n > 0.0)) return None;
    if (n >= double(count - 1)) return Vintage;
    return static_cast<Name>(static_cast<std::uint8_t>(n));
}

Rgb ColorLook::apply_to_color(Rgb rgb) const {
    const auto [r, g, b] = rgb;
    const float y = (0.7152f * g + 0.2126f * r) + 0.0722f * b;
    Rgb out = mixes[name_](r, g, b, y);
    // A mix can overshoot: Warm takes the red of white to (1.08 - 1) * 1.08 + 1 = 1.0864, which
    // ends as 1.
    for (float& v : out) v = detail::unit(v);
    return out;
}

}  // namespace color
