/*
 * Walks the chunks of an AIFF or AIFC file and returns false when one declares more bytes than the
 * file has left, or when the ID3 tags in one do not fit. Files of another kind count as fitting.
 */
#include <algorithm>

#include "chunk_reader.hpp"
#include "id3_tags.hpp"
#include "media/ffmpeg/chunk_sizes.hpp"

namespace media::ffmpeg {

std::expected<bool, base::IoError> aiff_chunks_fit(const MediaFile& file) {
    ChunkReader reader(file);
    return aiff_chunks_fit(reader);
}

std::expected<bool, base::IoError> aiff_chunks_fit(ChunkReader& reader) {
    auto form = reader.bytes(0, 12);
    if (!form) return std::unexpected(form.error());
    if (!*form) return true;
    const std::span<const std::uint8_t> head = **form;
    if (!tag_is(head, "FORM") ||
        !(tag_is(head.subspan(8), "AIFF") || tag_is(head.subspan(8), "AIFC")))
        return true;
    const std::uint64_t size = reader.file_size();
    // The FORM size leaves out its own 8 header bytes.
    const std::uint64_t end = std::min(size, 8 + read_number(head.subspan(4, 4), true));
    std::uint64_t at = 12;
    while (at < end) {
        auto header = reader.bytes(at, 8);
        if (!header) return std::unexpected(header.error());
        if (!*header) return true;
        const std::span<const std::uint8_t> h = **header;
        const std::uint64_t declared = read_number(h.subspan(4), true);
        const std::uint64_t body = at + 8;
        const bool tags = tag_is(h, "ID3 ");
        if (tag_is(h, "SSND")) {
            // Sound data that reaches or passes the end of the file is accepted and ends the walk.
            if (declared >= size - body) return true;
        } else if (declared > size - body) {
            // The header was read in full, so body is at most size and the subtraction cannot
            // wrap.
            return false;
        }
        if (tags) {
            const auto fit = id3_tags_fit(reader, body);
            if (!fit || !*fit) return fit;
        }
        // Odd bodies have a pad byte: 5 bytes declared at 12 lead to 20 + 5 + 1 = 26.
        at = body + declared + declared % 2;
    }
    return true;
}

}  // namespace media::ffmpeg
