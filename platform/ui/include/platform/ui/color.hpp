#pragma once
// Colours: HSLA with every channel in 0..1, as the interface code writes them, and their sRGB
// form for painting.

#include <cstdint>

namespace platform::ui {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Hsla {
    float h = 0, s = 0, l = 0, a = 0;
    friend bool operator==(const Hsla&, const Hsla&) = default;

    Rgba to_rgba() const;
    Hsla with_alpha(float alpha) const { return {h, s, l, alpha}; }
    bool is_transparent() const { return a <= 0; }
};

inline Hsla hsla(float h, float s, float l, float a) { return {h, s, l, a}; }
// 0xRRGGBB, opaque.
Hsla rgb(std::uint32_t hex);
// 0xRRGGBBAA.
Hsla rgba(std::uint32_t hex);
inline Hsla transparent_black() { return {0, 0, 0, 0}; }
inline Hsla black() { return {0, 0, 0, 1}; }
inline Hsla white() { return {0, 0, 1, 1}; }

}  // namespace platform::ui
