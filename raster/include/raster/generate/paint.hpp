#pragma once
// The paint effect: the layer's opaque area filled with generated colour (a linear or radial
// ramp, a four-corner gradient, grey fractal noise or checkers) while every pixel keeps its
// alpha, limited to 1. Colours are sRGB-encoded and straight; they are clamped to 0 .. 1 and
// decoded before they are premultiplied. The noise and checker grids are anchored at the
// layer-unit origin, so padding does not move them.

#include <cstdint>
#include <vector>

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// The rows the kernel reads, in picture pixels: row 0 = (look number, origin x, origin y,
// radial), row 1 = the layer box (x, y, width, height; sides at least 1), then per look
//   ramp:         (start x, start y, end x, end y), (from, 0), (to, 0);
//   four corners: the colours top-left, top-right, bottom-left, bottom-right, each (rgb, 0);
//   noise:        (cell, contrast, brightness, octaves), (evolution, seed bits, 0, 0);
//   checkers:     (cell, 0, 0, 0), (a, 0), (b, 0);
// cell = max(size x scale, 1).
std::vector<Row4> paint_rows(const PaintEffect& effect, const EffectPlacement& placement,
                             std::uint64_t width, std::uint64_t height);

// Paints every pixel of a four-channel picture whose alpha is above 1e-6 from the rows.
void paint_pixels(PictureData& picture, const std::vector<Row4>& rows);

template <>
struct CpuKernel<PaintEffect> {
    static void apply(const PaintEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
