#pragma once
// Decoding a picture file of a known kind, and learning its size without decoding it.

#include <cstdint>
#include <expected>
#include <span>

#include "media/picture_size.hpp"
#include "media/still/picture.hpp"

namespace media {

// The picture in `bytes`, of the kind sniff_picture_kind found (or Tga when the caller names
// it), upright by its EXIF orientation. The size is tested against the limits before any pixel
// memory is committed. Stateless; safe on any number of threads at once.
std::expected<DecodedPicture, PictureError> decode_picture(std::span<const std::uint8_t> bytes,
                                                           PictureKind kind,
                                                           const PictureLimits& limits);

// The upright size decode_picture would give, with the same size tests, from the file's header
// and the metadata ahead of the pixels; decodes no pixels.
std::expected<PictureSize, PictureError> read_picture_size(std::span<const std::uint8_t> bytes,
                                                           PictureKind kind,
                                                           const PictureLimits& limits);

}  // namespace media
