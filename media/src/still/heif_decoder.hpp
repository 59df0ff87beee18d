#pragma once
// HEIF pictures through libheif, in place of the platform's image framework: always 8- or
// 16-bit RGB with straight alpha, turned upright by the file's own transformations.

#include <cstdint>
#include <expected>
#include <span>

#include "media/still/picture.hpp"

namespace media::still {

std::expected<DecodedPicture, PictureError> decode_heif(std::span<const std::uint8_t> bytes,
                                                        const PictureLimits& limits);

// The upright size of the primary image, checked against the limits, without decoding it.
std::expected<std::pair<std::uint32_t, std::uint32_t>, PictureError> heif_size(
    std::span<const std::uint8_t> bytes, const PictureLimits& limits);

}  // namespace media::still
