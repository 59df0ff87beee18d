#pragma once
// A decoded video frame as a processor picture of at most a given width.

#include <cstdint>
#include <optional>

#include "media/colour_info.hpp"
#include "media/video_frame.hpp"
#include "raster/picture.hpp"

namespace media {

// Fitted into width x max(2, width x height / frame width) when narrower than the frame, made
// packed, its plane checked to cover the rows, and converted to premultiplied linear RGBA.
std::optional<raster::Picture> frame_picture(const VideoFrame& frame, const ColourInfo& colour,
                                             std::uint32_t width);

}  // namespace media
