#pragma once
// The whole-pixel effects over a box: motion tile (the layer box repeated around itself,
// mirrored every other copy on request), letterbox (opaque black rows above and below bands of
// the box, across the whole picture), the area mosaic and the mosaic (cells of averaged colour),
// and find edges (a grey edge map from the luma differences of the neighbours). None
// interpolates.

#include <array>
#include <cstdint>

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// The cell of a grid of cell size c (below 2 counts as 1) anchored at o that holds coordinate v
// on an axis of len pixels: [start, end) clipped to the axis, at least one pixel, and how many
// evenly spread samples (at most 16) stand for it. The grid may be anchored anywhere in the
// 64-bit range: its arithmetic is exact.
struct CellSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t samples = 0;
    friend bool operator==(const CellSpan&, const CellSpan&) = default;
};
CellSpan block_of(std::int64_t v, std::int64_t o, std::int64_t c, std::int64_t len);

// Every pixel of the area [x0, x1) x [y0, y1), clipped to the picture, becomes the mean of the
// samples of its cell (block_of on each axis, grid origin `origin`), read from a private copy;
// each cell's mean is computed once.
void pixelate_area(PictureData& picture, const std::array<std::int64_t, 4>& area,
                   const std::array<std::int64_t, 2>& origin, std::int64_t cell);

#define LUMORA_AREA_EFFECT(Record)                                    \
    template <>                                                       \
    struct CpuKernel<Record> {                                        \
        static void apply(const Record& effect, PictureData& picture, \
                          const EffectPlacement& placement);          \
    }

LUMORA_AREA_EFFECT(MotionTileEffect);
LUMORA_AREA_EFFECT(LetterboxEffect);
LUMORA_AREA_EFFECT(BlurAreaEffect);
LUMORA_AREA_EFFECT(MosaicEffect);
LUMORA_AREA_EFFECT(FindEdgesEffect);

#undef LUMORA_AREA_EFFECT

}  // namespace raster
