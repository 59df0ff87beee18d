#pragma once
// The wipe: part of the layer removed as the completion goes from 0 to 1, along a straight edge
// (linear), as a clock sweep about a centre (radial) or cell by cell in a seeded order (blocks).
// The geometry is reduced to two rows on the host; the per-pixel factor reads only them, as the
// GPU kernel does.

#include <array>
#include <cstdint>

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

// Row 0 = (mode, completion, a, b), row 1 = (ox, oy, dx, dy):
//   linear (0): a the signed distance of the edge, b the feather (at least 1 pixel), (ox, oy)
//               the box centre, (dx, dy) the direction (cos, sin) of the angle;
//   radial (1): a the start angle in 0 .. 360, (ox, oy) the centre;
//   blocks (2): a the cell size (at least 1 pixel), b the seed's bits, (ox, oy) the box corner.
// The completion is clamped to 0 .. 1.
using WipeRows = std::array<Row4, 2>;
WipeRows wipe_rows(const WipeEffect& effect, const EffectPlacement& placement, std::uint64_t width,
                   std::uint64_t height);

// The factor (0 .. 1) by which the pixel centred at (x, y) is multiplied.
float wipe_kept(const WipeRows& rows, std::uint32_t seed, float x, float y);

template <>
struct CpuKernel<WipeEffect> {
    static void apply(const WipeEffect& effect, PictureData& picture,
                      const EffectPlacement& placement);
};

}  // namespace raster
