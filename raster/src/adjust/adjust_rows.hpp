#pragma once
// The rows of colour correction and the chroma key in each processor's form (straight_rows.hpp),
// for their kernels and for the tests that hold the forms to the same bits.

#include <cstddef>

#include "adjust/straight_rows.hpp"
#include "raster/adjust/adjust_effects.hpp"
#include "raster/adjust/key_effects.hpp"

namespace raster {

// Colour correction of the n four-channel pixels at px: the straight colour times the gain;
// contrast and brightness, at least 0; the inverse gamma's power; saturation and the hue's turn; at
// least 0. The power is power_lanes.hpp's, except for an inverse gamma that is not a positive
// finite number, whose power is std::pow's (its special cases: infinities, 1 at a power of 0), one
// pixel at a time in any form.
void color_correct_row(const ColorCorrectPlan& plan, float* px, std::size_t n, RowForm form);

// The chroma key of the n four-channel pixels at px: the alpha times how far the colour's BT.709
// chroma lies from the key's, spill of the key's dominant channel suppressed.
void chroma_key_row(const ChromaKeyPlan& plan, float* px, std::size_t n, RowForm form);

}  // namespace raster
