#pragma once
// What a composition layer shows at one time: its source turned into the frame description's
// source, with the source's own time mapped through speed, reverse or time remapping, colours
// decoded, nested compositions resolved one level deeper, and the resolution at which text and
// shapes are rasterised.

#include <expected>

#include "compositor/layer_evaluation.hpp"

namespace compositor {

// The content of `layer` at `local` seconds, the sample's matrix (after its parents) setting
// the raster scale. Only nested compositions and transitions fail, with their resolution's
// error.
std::expected<LayerSource, raster::RasterError> evaluate_layer_content(
    const ResolveContext& context, const CompositionLayer& layer, double local,
    const Matrix& matrix);

// The longer of the matrix's two column lengths in quarter-octave steps, 2^(k/4) with k the
// nearest integer to 4 log2 of it, within 1/64 .. 64; 1 for a zero, infinite or NaN length.
double raster_scale(const Matrix& matrix);

}  // namespace compositor
