#pragma once
// Layered documents (PSD, and PSB, their large form): the header, and the merged image that the
// document stores after its layers. Layers are checked but never composited.

#include <cstdint>
#include <expected>
#include <span>

#include "media/still/picture.hpp"

namespace media {

struct PsdHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t channels = 0;
    std::uint16_t depth = 0;        // bits per channel
    std::uint16_t colour_mode = 0;  // 1 gray, 3 RGB, 4 CMYK, 8 duotone, 9 Lab, ...
    bool is_psb = false;
};

// The 26-byte header: signature "8BPS", version 1 or 2, sides 1 ... 30,000 (300,000 in PSB),
// 1 ... 56 channels; other fields unchecked.
std::expected<PsdHeader, PictureError> read_psd_header(std::span<const std::uint8_t> bytes);

// Whether the document's colour mode and depth are readable (else Unsupported) and its canvas
// passes the size test at depth / 8 bytes per pixel.
std::expected<void, PictureError> check_psd_header(const PsdHeader& header,
                                                   const PictureLimits& limits);

// The merged image with the document's resolution, ICC, EXIF, XMP and IPTC resources, kind Psd.
// No EXIF orientation is applied.
std::expected<DecodedPicture, PictureError> decode_psd(std::span<const std::uint8_t> bytes,
                                                       const PictureLimits& limits);

}  // namespace media
