/*
 * Runs the format checks in order over one ChunkReader, so bytes already in its window can serve
 * the next check.
 */
#include "media/ffmpeg/chunk_sizes.hpp"

#include "chunk_reader.hpp"

namespace media::ffmpeg {

std::expected<bool, base::IoError> chunks_fit(const MediaFile& file) {
    using Check = std::expected<bool, base::IoError> (*)(ChunkReader&);
    const Check checks[] = {leading_id3_tags_fit, ape_tag_fits, wave_chunks_fit, aiff_chunks_fit,
                            avi_chunks_fit};
    ChunkReader reader(file);
    for (const Check check : checks) {
        const auto fit = check(reader);
        // The first read error or refusal is the result.
        if (!fit || !*fit) return fit;
    }
    return true;
}

}  // namespace media::ffmpeg
