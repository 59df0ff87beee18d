/*
 * Recognises a picture format from the first bytes of a file, without decoding anything.
 * sniff_picture_kind() compares fixed signatures in turn and the first match wins; starts() tests
 * the length before it compares, so short input just fails to match. For HEIF the box signature is
 * not enough, and heif_brand() goes on to search the brands listed in the leading box.
 */
#include "media/still/picture_kind.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace media {
namespace {

bool starts(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    return bytes.size() >= at + text.size() &&
           std::memcmp(bytes.data() + at, text.data(), text.size()) == 0;
}

bool is_heif_brand(std::span<const std::uint8_t> brand) {
    static constexpr std::array<std::string_view, 8> brands{"mif1", "msf1", "heic", "hevc",
                                                            "heim", "heis", "heix", "hevx"};
    const std::string_view text(reinterpret_cast<const char*>(brand.data()), brand.size());
    return std::ranges::find(brands, text) != brands.end();
}

}  // namespace

bool heif_brand(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12) return false;
    const std::uint64_t box = std::uint64_t{bytes[0]} << 24 | std::uint64_t{bytes[1]} << 16 |
                              std::uint64_t{bytes[2]} << 8 | bytes[3];
    // The declared box size is cut to the bytes at hand, so brands are sought in whatever part is
    // there. A size of 24 gives end = 24 and tests offsets 16 and 20; a size of 0 or 1 leaves just
    // the major brand at offset 8.
    std::uint64_t end = std::min<std::uint64_t>(box, bytes.size());
    if (end < 13) end = 12;
    end = std::min<std::uint64_t>(end, bytes.size());
    if (is_heif_brand(bytes.subspan(8, 4))) return true;
    // Offset 12 holds the minor version, not a brand, so the list starts at 16.
    for (std::uint64_t at = 16; at + 4 <= end; at += 4)
        if (is_heif_brand(bytes.subspan(at, 4))) return true;
    return false;
}

std::optional<PictureKind> sniff_picture_kind(std::span<const std::uint8_t> b) {
    if (b.size() < 3) return std::nullopt;
    if (starts(b, 0, "\x89PNG\r\n\x1a\n")) return PictureKind::Png;
    if (starts(b, 0, "\xff\xd8\xff")) return PictureKind::Jpeg;
    // The lengths are spelled out because a string_view made from a plain literal stops at the
    // first zero byte.
    if (starts(b, 0, std::string_view("II\x2a\x00", 4)) ||
        starts(b, 0, std::string_view("MM\x00\x2a", 4)) ||
        starts(b, 0, std::string_view("II\x2b\x00", 4)) ||
        starts(b, 0, std::string_view("MM\x00\x2b", 4)))
        return PictureKind::Tiff;
    if (starts(b, 0, "RIFF") && starts(b, 8, "WEBP")) return PictureKind::WebP;
    if (starts(b, 0, "GIF87a") || starts(b, 0, "GIF89a")) return PictureKind::Gif;
    if (b.size() >= 15 && starts(b, 0, "BM")) return PictureKind::Bmp;
    if (starts(b, 0, "\x76\x2f\x31\x01")) return PictureKind::OpenExr;
    if (starts(b, 0, "#?RADIANCE") || starts(b, 0, "#?RGBE")) return PictureKind::RadianceHdr;
    if (starts(b, 0, "8BPS")) return PictureKind::Psd;
    if (starts(b, 4, "ftyp") && heif_brand(b)) return PictureKind::Heif;
    return std::nullopt;
}

}  // namespace media
