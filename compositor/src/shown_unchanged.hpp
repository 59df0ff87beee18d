#pragma once
// The common frame that needs no canvas: one opaque picture shown as it is.

#include "compositor/frame_description.hpp"
#include "raster/picture.hpp"

namespace compositor {

// The picture a description shows unchanged: exactly one layer (no adjustment, no matte,
// normal blend) of one sample of a pixels source whose picture has the frame's size and is
// placed by the identity at opacity 1, with no masks or effects, over no background or a finite
// one, every pixel's alpha exactly 1. The processor walk then gives each sample back as the
// picture holds it, but for the sign of a zero and the quieting of a NaN (the layer covers the
// background, which it multiplies by 0), which the byte conversion does not tell apart: the
// picture's bytes are the frame's bytes. Null for every other description.
const raster::Picture* shown_unchanged(const FrameDescription& description);

// The bytes of a picture shown unchanged: its OpaqueBytes themselves, shared, when it has them,
// else its samples encoded.
raster::OpaqueBytes shown_bytes(const raster::Picture& picture);

}  // namespace compositor
