/*
 * Writes the header once; after a failure `started` stays false.
 */
#include "export/movie_file.hpp"

namespace media {

std::expected<void, base::MediaError> MovieFile::begin() {
    if (started) return {};
    if (auto written = output->start(faststart); !written) return written;
    started = true;
    return {};
}

}  // namespace media
