#include "id3_tags.hpp"

#include "media/ffmpeg/chunk_sizes.hpp"

namespace media::ffmpeg {
namespace {

constexpr std::uint64_t header_bytes = 10;

bool is_tag_header(std::span<const std::uint8_t> h) {
    return tag_is(h, "ID3") && h[3] != 0xFF && h[4] != 0xFF && (h[6] & 0x80) == 0 &&
           (h[7] & 0x80) == 0 && (h[8] & 0x80) == 0 && (h[9] & 0x80) == 0;
}

// Seven bits a byte, as the sizes of version 3 and 4 headers are written.
std::uint64_t syncsafe(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (const std::uint8_t b : bytes) value = value << 7 | (b & 0x7F);
    return value;
}

}  // namespace

std::expected<bool, base::IoError> id3_tags_fit(ChunkReader& reader, std::uint64_t at) {
    for (;;) {
        auto read = reader.bytes(at, header_bytes);
        if (!read) return std::unexpected(read.error());
        if (!*read || !is_tag_header(**read)) return true;
        const std::span<const std::uint8_t> h = **read;
        const std::uint8_t version = h[3];
        const std::uint8_t flags = h[5];
        const std::uint64_t length = syncsafe(h.subspan(6, 4));
        const std::uint64_t body = at + header_bytes;
        const bool read_by_ffmpeg = version >= 2 && version <= 4;
        if (read_by_ffmpeg && length > reader.file_size() - body) return false;
        bool footer = version == 4 && (flags & 0x10) != 0;
        if (footer && (flags & 0x40) != 0) {
            // An extended header the reader cannot skip ends the tag before its footer.
            auto extended = reader.bytes(body, 4);
            if (!extended) return std::unexpected(extended.error());
            const std::uint64_t extended_length = *extended ? syncsafe(**extended) : 0;
            footer = extended_length >= 4 && extended_length <= length;
        }
        at = body + length + (footer ? header_bytes : 0);
    }
}

std::expected<bool, base::IoError> leading_id3_tags_fit(const MediaFile& file) {
    ChunkReader reader(file);
    return leading_id3_tags_fit(reader);
}

std::expected<bool, base::IoError> leading_id3_tags_fit(ChunkReader& reader) {
    return id3_tags_fit(reader, 0);
}

}  // namespace media::ffmpeg
