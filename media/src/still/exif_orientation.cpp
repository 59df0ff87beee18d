/*
 * Reads the orientation from an EXIF block, turns the decoded pixels upright and rewrites the tag
 * to match. read_tiff_header and read_ifd_entries do the bounds checking, and the functions that
 * read or patch the tag rely on the entries they return. finish_decoded_picture ties the steps
 * together: it turns the picture first, then resets the tag, so that a later reader does not turn
 * it again.
 */
#include "media/still/exif_orientation.hpp"

#include <algorithm>
#include <cstring>
#include <optional>

namespace media {
namespace {

constexpr std::uint16_t orientation_tag = 274;
// Caps the work on a damaged block, whose 16-bit entry count could claim up to 65535.
constexpr std::size_t max_ifd_entries = 1024;

std::uint16_t read16(const std::uint8_t* p, ByteOrder order) {
    return order == ByteOrder::Little ? static_cast<std::uint16_t>(p[0] | p[1] << 8)
                                      : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint32_t read32(const std::uint8_t* p, ByteOrder order) {
    return order == ByteOrder::Little
               ? std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                     std::uint32_t{p[3]} << 24
               : std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                     std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

// Bytes per value of a TIFF field type. An unknown type gives 0, which makes read_ifd_entries skip
// the entry.
std::uint64_t type_size(std::uint16_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: return 4;
        case 5: case 10: case 12: return 8;
        default: return 0;
    }
}

// Where the TIFF structure starts inside an EXIF block.
std::size_t tiff_start(std::span<const std::uint8_t> exif) {
    // The prefix is optional. Entry offsets count from the position returned here, not from the
    // start of the block.
    return exif.size() >= 6 && std::memcmp(exif.data(), "Exif\0\0", 6) == 0 ? 6 : 0;
}

// The IFD0 entries of a block's TIFF structure with its byte order, or nothing readable.
struct Ifd0 {
    TiffHeader header;
    std::vector<IfdEntry> entries;
};

std::optional<Ifd0> read_ifd0(std::span<const std::uint8_t> tiff) {
    const auto header = read_tiff_header(tiff);
    if (!header) return std::nullopt;
    return Ifd0{*header, read_ifd_entries(tiff, header->order, header->ifd0_offset)};
}

// The stored-to-upright position of pixel (x, y) of a w x h picture.
std::pair<std::size_t, std::size_t> upright(unsigned orientation, std::size_t x, std::size_t y,
                                            std::size_t w, std::size_t h) {
    // Orientations 5 to 8 swap the axes, so the result is h wide and w high. For orientation 6 and
    // a 4 x 3 picture, (0, 0) goes to (2, 0) and (3, 2) goes to (0, 3). The subtractions cannot
    // wrap while x < w and y < h.
    switch (orientation) {
        case 2: return {w - 1 - x, y};
        case 3: return {w - 1 - x, h - 1 - y};
        case 4: return {x, h - 1 - y};
        case 5: return {y, x};
        case 6: return {h - 1 - y, x};
        case 7: return {h - 1 - y, w - 1 - x};
        case 8: return {y, w - 1 - x};
        default: return {x, y};
    }
}

}  // namespace

std::expected<TiffHeader, std::string> read_tiff_header(std::span<const std::uint8_t> tiff) {
    // The doubled letter reads the same in either byte order, so it can be tested before the order
    // is known; the 42 after it is then read in that order.
    if (tiff.size() >= 4 && tiff[0] == tiff[1] && (tiff[0] == 'I' || tiff[0] == 'M')) {
        const ByteOrder order = tiff[0] == 'I' ? ByteOrder::Little : ByteOrder::Big;
        if (read16(tiff.data() + 2, order) == 42) {
            if (tiff.size() < 8) return std::unexpected("short EXIF block");
            return TiffHeader{order, read32(tiff.data() + 4, order)};
        }
    }
    return std::unexpected("not an EXIF block");
}

std::vector<IfdEntry> read_ifd_entries(std::span<const std::uint8_t> tiff, ByteOrder order,
                                       std::uint32_t offset) {
    std::vector<IfdEntry> entries;
    const std::uint64_t size = tiff.size();
    // Comparing the remainder instead of offset + 2 avoids a 32-bit overflow for offsets near the
    // top of the range.
    if (offset > size || size - offset < 2) return entries;
    const std::size_t count = std::min<std::size_t>(read16(tiff.data() + offset, order), max_ifd_entries);
    for (std::size_t i = 0; i < count; ++i) {
        // Two bytes of count, then 12 bytes per entry: with offset 8 the entries start at 10, 22,
        // 34 and so on.
        const std::uint64_t at = std::uint64_t{offset} + 2 + 12 * i;
        // Tag, type and count take eight bytes. The value field is checked apart, so a last entry
        // that is cut short after a small inline value is still accepted.
        if (at + 8 > size) break;
        const std::uint8_t* e = tiff.data() + at;
        const IfdEntry entry{read16(e, order), read16(e + 2, order), read32(e + 4, order), 0};
        const std::uint64_t value_size = std::uint64_t{entry.count} * type_size(entry.type);
        if (value_size == 0) continue;
        std::uint64_t value_at = at + 8;
        // Values of up to four bytes sit in the entry itself; longer ones are replaced there by an
        // offset. Three 16-bit values take six bytes and so are stored elsewhere.
        if (value_size > 4) {
            if (at + 12 > size) continue;
            value_at = read32(e + 8, order);
        }
        // Every entry returned has its whole value inside the block, so callers may read it
        // without checking again.
        if (value_at > size || size - value_at < value_size) continue;
        entries.push_back({entry.tag, entry.type, entry.count, static_cast<std::size_t>(value_at)});
    }
    return entries;
}

unsigned exif_orientation(std::span<const std::uint8_t> exif) {
    const auto tiff = exif.subspan(tiff_start(exif));
    const auto ifd0 = read_ifd0(tiff);
    if (!ifd0) return 0;
    unsigned found = 0;
    // No early exit: when the tag is repeated, the last entry decides.
    for (const IfdEntry& entry : ifd0->entries) {
        if (entry.tag != orientation_tag) continue;
        const std::uint8_t* value = tiff.data() + entry.value_at;
        switch (entry.type) {
            case 1: case 7: found = value[0]; break;
            // Only the first value is read. The entry passed the size check with a count of at
            // least one, so both bytes are there.
            case 3: found = read16(value, ifd0->header.order); break;
            case 4: found = read32(value, ifd0->header.order) & 0xffff; break;
            default: found = 0; break;
        }
    }
    // 0 stands for no usable orientation, which finish_decoded_picture treats like 1: the picture
    // is left alone.
    return found >= 1 && found <= 8 ? found : 0;
}

StillImage apply_exif_orientation(const StillImage& image, unsigned orientation) {
    if (orientation < 1 || orientation > 8) return image;
    const std::size_t w = image.width, h = image.height, channels = image.channels();
    const bool swaps = orientation >= 5;
    // The copy supplies a buffer of the right size and sample type. Each source pixel has its own
    // target, so all the copied samples are overwritten.
    StillImage turned = image;
    if (swaps) std::swap(turned.width, turned.height);
    const std::size_t out_width = turned.width;
    std::visit(
        [&](auto& out) {
            // The copy holds the same sample type as the source, so this get matches.
            const auto& in = std::get<std::decay_t<decltype(out)>>(image.samples);
            for (std::size_t y = 0; y < h; ++y)
                for (std::size_t x = 0; x < w; ++x) {
                    // Source rows are w pixels long but target rows out_width, which is h once the
                    // axes are swapped.
                    const auto [col, row] = upright(orientation, x, y, w, h);
                    std::copy_n(in.data() + (y * w + x) * channels, channels,
                                out.data() + (row * out_width + col) * channels);
                }
        },
        turned.samples);
    return turned;
}

std::vector<std::uint8_t> reset_exif_orientation(std::span<const std::uint8_t> exif) {
    std::vector<std::uint8_t> copy(exif.begin(), exif.end());
    const std::size_t start = tiff_start(exif);
    const auto ifd0 = read_ifd0(exif.subspan(start));
    if (!ifd0) return copy;
    for (const IfdEntry& entry : ifd0->entries) {
        if (entry.tag != orientation_tag || entry.type != 3) continue;
        // value_at counts from the TIFF start, so the length of the skipped prefix has to be added
        // back.
        std::uint8_t* value = copy.data() + start + entry.value_at;
        const bool little = ifd0->header.order == ByteOrder::Little;
        // Writes a 16-bit 1 in the block's own byte order. The size stays the same, so no other
        // offset in the block moves.
        value[0] = little ? 1 : 0;
        value[1] = little ? 0 : 1;
    }
    return copy;
}

DecodedPicture finish_decoded_picture(StillImage image, PictureMetadata metadata,
                                      PictureKind kind) {
    const unsigned orientation = metadata.exif ? exif_orientation(*metadata.exif) : 0;
    if (orientation > 1) {
        image = apply_exif_orientation(image, orientation);
        metadata.exif = reset_exif_orientation(*metadata.exif);
    }
    return DecodedPicture{std::move(metadata), std::move(image), kind};
}

}  // namespace media
