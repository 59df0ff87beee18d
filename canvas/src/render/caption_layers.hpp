#pragma once
// Burned-in captions: one centred text layer near the bottom of the frame for each caption
// showing at a time, in the sequence's caption style.

#include <cstdint>
#include <vector>

#include "base/time.hpp"
#include "canvas/render/build_context.hpp"
#include "compositor/composition.hpp"
#include "document/sequence.hpp"

namespace canvas::render {

// Appends a layer for each caption with start <= t < end, in list order, in a width x height
// frame; each takes the next id of the context's counter.
void append_caption_layers(BuildContext& context, const document::Sequence& sequence, base::Time t,
                           std::uint32_t width, std::uint32_t height,
                           std::vector<compositor::CompositionLayer>& layers);

}  // namespace canvas::render
