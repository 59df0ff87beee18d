#pragma once
// Pictures made on the processor entering the GPU.

#include <cstdint>
#include <string>

#include "compositor/gpu_compositor.hpp"
#include "raster/picture.hpp"

namespace compositor {

// The four samples of a texel for one pixel of `channels` samples: 1 gives (s0, s0, s0, s0),
// 2 (s0, s0, s0, s1), 3 (s0, s1, s2, 1), 4 or more (s0, s1, s2, s3).
void expand_to_rgba(const float* pixel, std::uint64_t channels, float* rgba);

// "a {} x {} picture holds fewer samples than its size needs"
std::string short_picture_text(std::uint64_t width, std::uint64_t height);

// Submits what is pending, then writes the picture at half precision (nearest, ties to even)
// into a texture of its size; channels 0 are recorded as 1. A texture clamped to the device
// takes only the part of the picture that fits (the clamp set the failure text). A zero-sized
// picture uploads nothing. A picture whose samples do not fill it is refused: the text above
// is logged at error level on "compositor::gpu" as "compositor: {}" and becomes the failure
// text unless one is waiting, and the result is transparent, never a pooled texture's old
// content.
GpuPicture upload_picture(GpuCompositor& compositor, const raster::PictureData& picture);

}  // namespace compositor
