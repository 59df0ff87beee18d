#pragma once
// The GPU twin of the processor walk: a frame description drawn into a GPU picture pass for
// pass in the processor walk's order, with the same depth limit, cache keys, effect margins,
// pad limit and placement rules. Layer contents are drawn in their own pixel grid, masked,
// given their effects, placed through their matrix and blended, bottom layer first.
//
// Masks are rasterised on the processor, uploaded, feathered and cached (gpu_masks.hpp).
// Effects run as GPU passes where their kind has one (gpu_effects.hpp), else their processor
// kernels run on the picture read back and the result is uploaded again. Passes stay recorded
// in the compositor's pending encoder for the caller to submit.

#include <cstdint>

#include "compositor/frame_description.hpp"
#include "compositor/gpu_compositor.hpp"

namespace compositor {

// The picture of a description at nesting `depth` (0 for a frame's own description); a
// description nested deeper than 16 is transparent and not cached. Never fails: a clamped
// texture, a failed read-back or a shapes or text source without a rasteriser
// (`missing_rasteriser`) leaves the compositor's failure text set, and while it is set no
// description or transition is cached.
GpuPicture render_comp_gpu(GpuCompositor& compositor, const FrameDescription& description,
                           std::uint32_t depth);

}  // namespace compositor
