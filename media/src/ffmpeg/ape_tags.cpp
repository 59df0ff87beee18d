/*
 * Walks the items of an APE tag at the end of a file and returns false when one declares a value
 * longer than the rest of the file. A footer that does not pass the first tests, or an item at
 * which the walk has to stop, gives true.
 */
#include <algorithm>

#include "chunk_reader.hpp"
#include "media/ffmpeg/chunk_sizes.hpp"

namespace media::ffmpeg {
namespace {

constexpr std::uint64_t footer_bytes = 32;
constexpr std::uint64_t version_read = 2000;
constexpr std::uint64_t largest_tag = 16 * 1024 * 1024;
constexpr std::uint64_t most_items = 65536;
constexpr std::uint32_t flag_is_header = 1u << 29;
// FFmpeg stops at an item declaring more than INT32_MAX less its padding of 64 bytes.
constexpr std::uint64_t largest_item = 0x7FFFFFFF - 64;
constexpr std::size_t longest_key = 1023;

bool key_byte(std::uint8_t c) {
    return c >= 0x20 && c <= 0x7E;
}

}  // namespace

std::expected<bool, base::IoError> ape_tag_fits(const MediaFile& file) {
    ChunkReader reader(file);
    return ape_tag_fits(reader);
}

std::expected<bool, base::IoError> ape_tag_fits(ChunkReader& reader) {
    const std::uint64_t size = reader.file_size();
    if (size < footer_bytes) return true;
    auto read = reader.bytes(size - footer_bytes, footer_bytes);
    if (!read) return std::unexpected(read.error());
    if (!*read) return true;
    const std::span<const std::uint8_t> footer = **read;
    const std::uint64_t version = read_number(footer.subspan(8, 4));
    const std::uint64_t tag_bytes = read_number(footer.subspan(12, 4));
    const std::uint64_t items = read_number(footer.subspan(16, 4));
    const auto flags = std::uint32_t(read_number(footer.subspan(20, 4)));
    // The tag size includes the footer, hence the 32 bytes taken off for the limit. The test
    // against the file size also keeps the start below from wrapping: a tag of 132 bytes in a file
    // of 1000 starts at 868.
    if (!tag_is(footer, "APETAGEX") || version > version_read || tag_bytes < footer_bytes ||
        tag_bytes - footer_bytes > largest_tag || tag_bytes > size - footer_bytes ||
        items > most_items || (flags & flag_is_header) != 0)
        return true;
    std::uint64_t at = size - tag_bytes;
    for (std::uint64_t item = 0; item < items; ++item) {
        auto header = reader.bytes(at, 8);
        if (!header) return std::unexpected(header.error());
        if (!*header) return true;  // what FFmpeg reads past the end is zeros: empty items
        const std::uint64_t declared = read_number((**header).subspan(0, 4));
        at += 8;
        // The key ends at its first byte outside printable ASCII, which must be a zero; past the
        // end of the file the reader reads zeros.
        std::size_t length = 0;
        // Stays false when 1023 key bytes pass without an end, which stops the walk below.
        bool ended = false;
        while (length < longest_key) {
            auto byte = reader.bytes(at + length, 1);
            if (!byte) return std::unexpected(byte.error());
            if (!*byte) {
                ended = true;
                break;
            }
            const std::uint8_t c = (**byte)[0];
            if (!key_byte(c)) {
                if (c != 0) return true;
                ended = true;
                break;
            }
            ++length;
        }
        // Tested before the space left, so a value over FFmpeg's limit gives true, not false.
        if (!ended || declared > largest_item) return true;
        // Steps over the key and its zero. The cap matters when the file ended the key: at would
        // lie past size and the subtraction below would wrap.
        at = std::min(size, at + length + 1);
        // Measured to the end of the file, not of the tag, so a value reaching into the footer
        // still passes.
        if (declared > size - at) return false;
        at += declared;
    }
    return true;
}

}  // namespace media::ffmpeg
