#pragma once
// The vector sources of frames drawn by the shape and text renderers: shape trees over their
// viewport at their scale, and text laid out in a text context of the rasteriser's own (one
// renderer, one thread at a time).

#include <memory>

#include "compositor/frame_renderer.hpp"
#include "text/font_collection.hpp"

namespace compositor {

std::unique_ptr<VectorRasteriser> make_layer_vectors(std::shared_ptr<const text::FontCollection> fonts);

}  // namespace compositor
