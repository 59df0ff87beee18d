#pragma once
// EXIF orientation: finding it in a block's first IFD, turning a picture upright by it, and
// marking the block upright afterwards.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "media/still/picture.hpp"

namespace media {

enum class ByteOrder : std::uint8_t { Little, Big };

struct TiffHeader {
    ByteOrder order;
    std::uint32_t ifd0_offset;
};

struct IfdEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::size_t value_at;  // position of the value in the bytes given to read_ifd_entries
};

// The header of a TIFF structure: "short EXIF block" when a valid order and 42 come with fewer
// than 8 bytes, "not an EXIF block" otherwise.
std::expected<TiffHeader, std::string> read_tiff_header(std::span<const std::uint8_t> tiff);

// The first 1,024 entries of the IFD at `offset` whose values lie wholly inside the bytes;
// empty when the IFD is.
std::vector<IfdEntry> read_ifd_entries(std::span<const std::uint8_t> tiff, ByteOrder order,
                                       std::uint32_t offset);

// The orientation (1 ... 8) that the last orientation entry of IFD0 gives, or 0 for none. The
// block may start with "Exif" 00 00.
unsigned exif_orientation(std::span<const std::uint8_t> exif);

// The picture turned upright for `orientation` 1 ... 8; any other value returns it unchanged.
StillImage apply_exif_orientation(const StillImage& image, unsigned orientation);

// A copy of the block whose IFD0 orientation entries of type SHORT say 1.
std::vector<std::uint8_t> reset_exif_orientation(std::span<const std::uint8_t> exif);

// Turns a freshly decoded picture upright by its EXIF block and marks that block upright.
DecodedPicture finish_decoded_picture(StillImage image, PictureMetadata metadata,
                                      PictureKind kind);

}  // namespace media
