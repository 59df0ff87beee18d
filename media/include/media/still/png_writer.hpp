#pragma once
// Writes a still picture as the bytes of a PNG file.

#include <cstdint>
#include <expected>
#include <vector>

#include "media/still/picture.hpp"

namespace media {

// 8 bits per channel for U8 samples, else 16; Gray or Rgb, with alpha when the picture has it.
// Samples are rounded half up and clamped through floats. The ICC profile goes into iCCP, the
// EXIF block (marked upright, its "Exif" 00 00 prefix dropped) into eXIf; XMP, IPTC and the
// resolution are not written. Cmyk and Lab fail with WriteFailed "convert the image to RGB or
// grayscale first"; fewer samples than width x height x channels with WriteFailed "{n} samples
// are fewer than {w} x {h} x {c}" (samples past those are left out).
std::expected<std::vector<std::uint8_t>, PictureError> encode_png(const StillImage& image,
                                                                  const PictureMetadata& metadata);

}  // namespace media
