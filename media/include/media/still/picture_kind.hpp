#pragma once
// The kinds of still picture the program reads, recognised from a file's first bytes.

#include <cstdint>
#include <optional>
#include <span>

namespace media {

enum class PictureKind : std::uint8_t {
    Png = 0,
    Jpeg = 1,
    Tiff = 2,
    WebP = 3,
    Gif = 4,
    Bmp = 5,
    Tga = 6,  // has no signature: decoded only when a caller names it
    OpenExr = 7,
    RadianceHdr = 8,
    Heif = 9,
    Psd = 10,  // layered documents, PSD and PSB
};

// The kind whose signature the file starts with; nothing for a file of no known kind (never
// Tga). Reads at most the first 12 bytes and, for HEIF, the brands of the leading box.
std::optional<PictureKind> sniff_picture_kind(std::span<const std::uint8_t> bytes);

// Whether the file's leading ISO base media box ("ftyp") names a HEIF brand as its major brand or
// among the compatible brands inside the box.
bool heif_brand(std::span<const std::uint8_t> bytes);

}  // namespace media
