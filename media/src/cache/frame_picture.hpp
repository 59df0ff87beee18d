#pragma once
// A decoded video frame as a processor picture of at most a given width, in two steps so that
// the first may run ahead of the request on another thread.

#include <cstdint>
#include <expected>
#include <optional>

#include "base/media_error.hpp"
#include "media/colour_info.hpp"
#include "media/video_frame.hpp"
#include "raster/picture.hpp"

namespace media {

// Fitted into width x max(2, width x height / frame width) when narrower than the frame, else
// made packed.
std::expected<VideoFrame, base::MediaError> fitted_frame(const VideoFrame& frame,
                                                         const ColourInfo& colour,
                                                         std::uint32_t width);

// A packed frame, its plane checked to cover the rows, as premultiplied linear RGBA.
std::optional<raster::Picture> packed_frame_picture(const VideoFrame& packed);

}  // namespace media
