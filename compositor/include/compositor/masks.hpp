#pragma once
// A layer's masks with animated outlines, softness, opacity and growth, and their form at one
// time.

#include <span>
#include <vector>

#include "compositor/layer_value.hpp"
#include "raster/frame_mask.hpp"

namespace compositor {

struct AnimatedMask {
    // In layer units.
    MaskPathValue path;
    // Layer units.
    ScalarValue feather;
    // 0 to 1.
    ScalarValue opacity = 1.0;
    // Layer units; positive grows the outline.
    ScalarValue expansion;
    bool inverted = false;
    raster::MaskMode mode = raster::MaskMode::Add;
};

// One evaluated mask per mask whose mode is not none, in order: the outline at `t` (an animated
// outline takes its closed flag from the key in force at `t`; one given per number is open),
// feather within 0..1000, opacity within 0..1, expansion within -1000..1000 (each 0 when the
// sample is not finite), inverted and mode copied.
std::vector<raster::FrameMask> masks_at(std::span<const AnimatedMask> masks, double t);

// The closed outline of the ellipse inscribed in the rectangle at (x, y) of the given size: four
// vertices clockwise from the top (y down), each quarter one Bezier segment with tangents of
// 0.5522847498307935 times the radius along its axis.
raster::MaskPath ellipse_path(double x, double y, double width, double height);

}  // namespace compositor
