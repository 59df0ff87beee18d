#pragma once
// The vector sources of frames drawn by the shape and text renderers: shape trees over their
// viewport at their scale, and text laid out in a text context of the rasteriser's own (one
// renderer, one thread at a time).

#include <memory>

#include "compositor/frame_renderer.hpp"
#include "text/font_collection.hpp"

namespace compositor {

// The rasteriser on `fonts`.
std::unique_ptr<VectorRasteriser> make_layer_vectors(
    std::shared_ptr<const text::FontCollection> fonts);

// process_layer_vectors (frame_renderer.hpp), which every renderer gets when it is made, is
// make_layer_vectors on the process's one collection (text::build_font_collection), taken
// when the rasteriser first lays out text, on the thread that draws: making a renderer never
// scans the fonts, and the scan is made once for all renderers.

}  // namespace compositor
