/*
 * Walks the chunks of a WAVE file from offset 12 and tells whether their declared sizes fit in the
 * file. A chunk other than "data" that claims more bytes than remain gives false, and ID3 chunks
 * are also checked inside. Files of another form, and a walk that runs out of headers, give true;
 * read failures come back as errors.
 */
#include <optional>

#include "chunk_reader.hpp"
#include "id3_tags.hpp"
#include "media/ffmpeg/chunk_sizes.hpp"

namespace media::ffmpeg {

std::expected<bool, base::IoError> wave_chunks_fit(const MediaFile& file) {
    ChunkReader reader(file);
    return wave_chunks_fit(reader);
}

std::expected<bool, base::IoError> wave_chunks_fit(ChunkReader& reader) {
    auto form = reader.bytes(0, 12);
    if (!form) return std::unexpected(form.error());
    if (!*form) return true;
    const std::span<const std::uint8_t> head = **form;
    const bool big_endian = tag_is(head, "RIFX");
    const bool wide = tag_is(head, "RF64") || tag_is(head, "BW64");
    if (!(tag_is(head, "RIFF") || big_endian || wide) || !tag_is(head.subspan(8), "WAVE"))
        return true;

    const std::uint64_t size = reader.file_size();
    std::optional<std::uint64_t> wide_data_size;  // from "ds64"
    std::uint64_t at = 12;
    for (;;) {
        auto header = reader.bytes(at, 8);
        if (!header) return std::unexpected(header.error());
        if (!*header) return true;
        const std::span<const std::uint8_t> h = **header;
        const std::uint64_t declared = read_number(h.subspan(4), big_endian);
        const std::uint64_t body = at + 8;
        if (tag_is(h, "data")) {
            // In the 64-bit forms the length comes from "ds64", not from this header. Zero, the
            // 32-bit marker 0xFFFFFFFF or a length reaching the end of the file stops the walk
            // with true, so an overlong "data" chunk is accepted.
            const std::uint64_t length = wide                     ? wide_data_size.value_or(0)
                                         : declared == 0xFFFFFFFF ? 0
                                                                  : declared;
            if (length == 0 || length >= size - body) return true;
            // Chunks start at even offsets: 1001 bytes of sound are followed by one padding byte.
            at = body + length + length % 2;
            continue;
        }
        // The header was read in full, so body is at most size and the subtraction cannot wrap.
        if (declared > size - body) return false;
        // Worked out before the ID3 check, while h can still be read.
        const bool leading_ds64 = wide && at == 12 && tag_is(h, "ds64");
        // The tag check reads through the same window, so `h` is not read after it.
        if (tag_is(h, "ID3 ") || tag_is(h, "id3 ")) {
            const auto tags = id3_tags_fit(reader, body);
            if (!tags || !*tags) return tags;
        }
        if (declared == size - body) return true;
        if (leading_ds64) {
            // The data size is the second 64-bit field, after the RIFF size, hence the offset of
            // 8.
            if (declared >= 24) {
                auto data_size = reader.bytes(body + 8, 8);
                if (!data_size) return std::unexpected(data_size.error());
                if (*data_size) wide_data_size = read_number(**data_size);
            }
            at = body + declared;
            continue;
        }
        at = body + declared + declared % 2;
    }
}

}  // namespace media::ffmpeg
