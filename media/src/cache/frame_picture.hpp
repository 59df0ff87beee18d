#pragma once
// A decoded video frame as a processor picture of at most a given width, in two steps so that
// the first may run ahead of the request on another thread.

#include <cstdint>
#include <expected>
#include <optional>

#include "base/media_error.hpp"
#include "base/time.hpp"
#include "media/colour_info.hpp"
#include "media/video_frame.hpp"
#include "raster/picture.hpp"

namespace media {

// Fitted into width x max(2, width x height / frame width) when narrower than the frame, else
// made packed.
std::expected<VideoFrame, base::MediaError> fitted_frame(const VideoFrame& frame,
                                                         const ColourInfo& colour,
                                                         std::uint32_t width);

// Where a decoded frame came from: the reader that decoded it (a number no other reader of the
// process gets, so a relinked or reopened file never shares it) and the frame's presentation
// time. One reader decodes the same frame at the same time to the same pixels, in one colour
// setting, so this with the width asked for names the picture's samples.
struct FrameOrigin {
    std::uint64_t reader = 0;
    base::Time start;
};

// A reader number not handed out before in this process.
std::uint64_t next_reader_number();

// The name of the picture of a frame of frame_width x frame_height from `origin` fitted for
// `width`: a digest under the tag "decoded video frame", which no content key's input (a side
// below 2^15 in eight little-endian bytes) begins with.
raster::PictureKey frame_picture_key(const FrameOrigin& origin, std::uint32_t width,
                                     std::uint32_t frame_width, std::uint32_t frame_height);

// A packed frame, its plane checked to cover the rows, as premultiplied linear RGBA named by
// `key` rather than by hashing its samples. A tightly packed opaque frame's picture is made from
// the packed bytes, shared as its OpaqueBytes, and decodes its samples only when they are asked
// for.
std::optional<raster::Picture> packed_frame_picture(const VideoFrame& packed,
                                                    const raster::PictureKey& key);

}  // namespace media
