#pragma once
// The product logo's bitmaps: the document drawn once at 1024 × 1024, the box of its opaque
// pixels, and every smaller size resampled from that reference with a Lanczos-3 filter (lightly
// sharpened at the smallest sizes); larger sizes are drawn from the document directly.
// Pixels are premultiplied B, G, R, A (the renderer's order); the filters treat the four
// channels alike, so only alpha's place, the fourth, matters.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/svg_raster.hpp"

namespace ui::logo {

inline constexpr std::uint32_t kReferenceSide = 1024;

// The reference raster and the box of its pixels whose alpha is at least 128.
struct LogoBounds {
    std::vector<float> pixels;  // kReferenceSide² pixels × 4 channels, each 0 … 255
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// The once-computed bounds: not yet computed, failed with a message, or computed.
struct BoundsFailure {
    std::string message;
};
using BoundsState = std::variant<std::monostate, BoundsFailure, LogoBounds>;

struct Tap {
    std::uint32_t index;
    float weight;
};

// The document scaled uniformly to fit an n × n square, centred: n × n × 4 premultiplied bytes.
// Refuses 0 ("icon size must not be zero") and sizes above 16,384 ("icon size 16385 is larger
// than 16384 px").
std::expected<std::vector<std::uint8_t>, std::string> render_logo_square(
    const platform::ui::SvgDocument& tree, std::uint32_t n);

// Computes `state` from the tree when it is not yet computed; a failure is final.
void logo_bounds(BoundsState& state, const platform::ui::SvgDocument& tree);

// For each of `count` output positions, its source taps (indexes 0 … 1023), normalised over all
// taps including those beyond the raster; a position whose weights sum to nearly zero has none.
std::vector<std::vector<Tap>> lanczos_weights(std::uint32_t count, float scale, float offset);

// Each value the weighted sum of the pixels at −1, 0, +1 times (step_x, step_y), indexes clamped.
std::vector<float> convolve_logo(std::span<const float> pixels, std::uint32_t side,
                                 const float (&kernel)[3], int step_x, int step_y);

// The unsharp amount at device size p: 0.6 below 21, 0.4 up to 32, none above.
float sharpening_amount(std::uint32_t p);

// A p × p bitmap (p ≤ 1024) resampled from the reference: the opaque box when the logo is a
// filled square, else the whole raster; sharpened when p ≤ 32. Premultiplied bytes.
std::vector<std::uint8_t> resample_logo(const LogoBounds& bounds, std::uint32_t p);

}  // namespace ui::logo
