#pragma once
// The rows of colour correction in each processor's form, for the kernel and for the tests that
// hold the forms to the same bits.

#include <cstddef>

#include "raster/adjust/adjust_effects.hpp"

namespace raster {

// Sixteen pixels at a time (AVX-512), eight (AVX2 and FMA), or one.
enum class CorrectionForm { sixteen, eight, one };

// The form this processor runs best.
CorrectionForm best_correction_form();

// Colour correction of the n four-channel pixels at px in a form the processor runs: the
// straight colour times the gain, at least 0, sRGB-encoded; contrast and brightness, at least 0;
// the inverse gamma's power; saturation and the hue's turn; at least 0, decoded, times the
// alpha. Pixels with an alpha of at most 0 stay. The sRGB curves are srgb_lanes.hpp's wide forms
// and the power power_lanes.hpp's, except for an inverse gamma that is not a positive finite
// number, whose power is std::pow's (its special cases: infinities, 1 at a power of 0), one
// pixel at a time in any form.
void color_correct_row(const ColorCorrectPlan& plan, float* px, std::size_t n,
                       CorrectionForm form);

}  // namespace raster
