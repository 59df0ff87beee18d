#pragma once
// The frame grid of a sequence's rate, which edits snap lengths to.

#include "base/time.hpp"
#include "document/frame_rate.hpp"

namespace document::edit {

// The length of one frame, reduced; 0 without a grid (a rate numerator or denominator of 0).
base::Time one_frame(FrameRate rate);

// The length (not negative) in whole frames, the nearest count with halves up, at least one
// frame; unchanged without a grid.
base::Time on_frames(base::Time length, FrameRate rate);

}  // namespace document::edit
