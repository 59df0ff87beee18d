/*
 * Gives the blended colour for a mode fixed at compile time. blend sends modes that weigh the
 * three channels together to whole and runs separable once per channel for the others, and if
 * constexpr keeps just the chosen formula. Nothing in this path clamps its inputs, so where
 * keeps_light is false the caller must bring both colours to 0..1 before calling blend. The modes
 * of lays_over have no formula in separable and must not be sent there.
 */
#pragma once
// The blend functions B(b, s) of the 28 modes on straight colours, b the backdrop and s the
// source. min and max ignore a NaN operand (std::fmin, std::fmax).

#include <bit>
#include <cmath>
#include <cstdint>

#include "raster/blend_constants.h"
#include "raster/blend_mode.hpp"
#include "raster/vectors.hpp"

namespace raster::blend {

// Modes laid by plain source-over.
constexpr bool lays_over(BlendMode m) {
    return m == BlendMode::PassThrough || m == BlendMode::Normal || m == BlendMode::Dissolve;
}

// Modes whose blend sees light above 1.0; every other blend clamps both colours to 0..1 first.
constexpr bool keeps_light(BlendMode m) {
    switch (m) {
        case BlendMode::PassThrough:
        case BlendMode::Normal:
        case BlendMode::Dissolve:
        case BlendMode::Darken:
        case BlendMode::Multiply:
        case BlendMode::Lighten:
        case BlendMode::LinearDodge:
        case BlendMode::Difference:
            return true;
        default:
            return false;
    }
}

// A NaN comes out as 0, since fmax drops it in favour of the 0.
inline float clamp01(float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); }
inline float screen(float b, float s) { return b + s - b * s; }
inline float burn(float b, float s) {
    // The order decides the corner: a white backdrop stays 1 even under a black source. Past both
    // tests s is above 0, so the division holds: b 0.8, s 0.5 gives 1 - 0.2 / 0.5 = 0.6.
    if (b >= 1.0f) return 1.0f;
    if (s <= 0.0f) return 0.0f;
    return 1.0f - std::fmin((1.0f - b) / s, 1.0f);
}
inline float dodge(float b, float s) {
    // Mirror of burn: a black backdrop stays 0 even when s is 1, and the second test keeps the
    // divisor above 0.
    if (b <= 0.0f) return 0.0f;
    if (s >= 1.0f) return 1.0f;
    return std::fmin(b / (1.0f - s), 1.0f);
}
// 2xy when y <= 0.5, else screen(x, 2y - 1).
inline float hard(float x, float y) { return y <= 0.5f ? 2.0f * x * y : screen(x, 2.0f * y - 1.0f); }

template <BlendMode M>
float separable(float b, float s) {
    using enum BlendMode;
    if constexpr (M == Darken) return std::fmin(b, s);
    if constexpr (M == Multiply) return b * s;
    if constexpr (M == ColorBurn) return burn(b, s);
    if constexpr (M == LinearBurn) return std::fmax(b + s - 1.0f, 0.0f);
    if constexpr (M == Lighten) return std::fmax(b, s);
    if constexpr (M == Screen) return screen(b, s);
    if constexpr (M == ColorDodge) return dodge(b, s);
    if constexpr (M == LinearDodge) return b + s;
    // Swapped arguments: here the backdrop picks the branch, in HardLight the source does.
    if constexpr (M == Overlay) return hard(s, b);
    if constexpr (M == SoftLight) {
        // Both arms give b at s = 0.5, so there is no step between them. The square root needs b
        // at 0 or above.
        if (s <= 0.5f) return 2.0f * b * s + b * b * (1.0f - 2.0f * s);
        return 2.0f * b * (1.0f - s) + std::sqrt(b) * (2.0f * s - 1.0f);
    }
    if constexpr (M == HardLight) return hard(b, s);
    // Each half of s is stretched to 0..1: s 0.25 burns with 0.5, s 0.75 dodges with 0.5.
    if constexpr (M == VividLight) return s <= 0.5f ? burn(b, 2.0f * s) : dodge(b, 2.0f * (s - 0.5f));
    if constexpr (M == LinearLight) return clamp01(b + 2.0f * s - 1.0f);
    if constexpr (M == PinLight) return s <= 0.5f ? std::fmin(b, 2.0f * s) : std::fmax(b, 2.0f * s - 1.0f);
    if constexpr (M == HardMix) return b + s >= LUMORA_HARD_MIX_EDGE ? 1.0f : 0.0f;
    if constexpr (M == Difference) return std::fabs(b - s);
    if constexpr (M == Exclusion) return b + s - 2.0f * b * s;
    if constexpr (M == Subtract) return std::fmax(b - s, 0.0f);
    if constexpr (M == Divide) {
        // Stands in for the division by zero: 0 over 0 is 0, anything brighter over 0 is 1.
        if (s <= 0.0f) return b <= 0.0f ? 0.0f : 1.0f;
        return std::fmin(b / s, 1.0f);
    }
}

inline float lum(const Rgb& c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }
inline float sat(const Rgb& c) {
    return std::fmax(std::fmax(c[0], c[1]), c[2]) - std::fmin(std::fmin(c[0], c[1]), c[2]);
}

// Pulls the channels towards the luminosity until the extreme one meets the bound, which leaves
// lum unchanged. (1.2, 0.5, 0.5) has l = 0.71 and becomes about (1, 0.586, 0.586).
inline Rgb clip_color(Rgb c) {
    const float l = lum(c);
    const float n = std::fmin(std::fmin(c[0], c[1]), c[2]);
    const float x = std::fmax(std::fmax(c[0], c[1]), c[2]);
    // The second test keeps the divisor away from zero when the channels are all but equal.
    if (n < 0.0f && l - n > 1e-9f)
        for (float& v : c) v = l + (v - l) * l / (l - n);
    if (x > 1.0f && x - l > 1e-9f)
        for (float& v : c) v = l + (v - l) * (1.0f - l) / (x - l);
    return c;
}

// The weights in lum add up to 1, so adding d to each channel moves lum by d; the shift can leave
// 0..1, hence the clip.
inline Rgb set_lum(Rgb c, float l) {
    const float d = l - lum(c);
    for (float& v : c) v += d;
    return clip_color(c);
}

// a before b in the total order of floats (negative zero below positive zero).
inline bool total_less(float a, float b) {
    const auto key = [](float v) {
        const std::int32_t bits = std::bit_cast<std::int32_t>(v);
        // For a negative float this flips the 31 bits below the sign, so larger magnitudes sort
        // lower; others keep their bits. Negative zero becomes -1, just below positive zero's 0.
        return bits ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 31) >> 1);
    };
    return key(a) < key(b);
}

// Ranks the channels, then maps the lowest to 0, the highest to s and the middle in proportion:
// (0.2, 0.6, 0.4) with s 0.8 gives (0, 0.8, 0.4).
inline Rgb set_sat(const Rgb& c, float s) {
    int lo = 0, hi = 1;
    if (total_less(c[1], c[0])) lo = 1, hi = 0;
    int mid;
    if (!total_less(c[2], c[hi])) {
        mid = hi;
        hi = 2;
    } else if (!total_less(c[2], c[lo])) {
        mid = 2;
    } else {
        mid = lo;
        lo = 2;
    }
    Rgb out{0.0f, 0.0f, 0.0f};
    // A grey has no spread to stretch and stays black, which also avoids dividing by 0.
    if (c[hi] > c[lo]) {
        out[mid] = (c[mid] - c[lo]) * s / (c[hi] - c[lo]);
        out[hi] = s;
    }
    return out;
}

template <BlendMode M>
Rgb whole(const Rgb& b, const Rgb& s) {
    using enum BlendMode;
    // Equal luminosity keeps the backdrop, here and in LighterColor.
    if constexpr (M == DarkerColor) return lum(s) < lum(b) ? s : b;
    if constexpr (M == LighterColor) return lum(s) > lum(b) ? s : b;
    if constexpr (M == Hue) return set_lum(set_sat(s, sat(b)), lum(b));
    if constexpr (M == Saturation) return set_lum(set_sat(b, sat(s)), lum(b));
    if constexpr (M == Color) return set_lum(s, lum(b));
    if constexpr (M == Luminosity) return set_lum(b, lum(s));
}

template <BlendMode M>
constexpr bool is_whole_colour =
    M == BlendMode::DarkerColor || M == BlendMode::LighterColor || M == BlendMode::Hue ||
    M == BlendMode::Saturation || M == BlendMode::Color || M == BlendMode::Luminosity;

template <BlendMode M>
Rgb blend(const Rgb& b, const Rgb& s) {
    if constexpr (is_whole_colour<M>)
        return whole<M>(b, s);
    else
        return {separable<M>(b[0], s[0]), separable<M>(b[1], s[1]), separable<M>(b[2], s[2])};
}

}  // namespace raster::blend
