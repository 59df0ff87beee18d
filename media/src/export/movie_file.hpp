#pragma once
// The file an FFmpeg export writes, with what its inputs share: whether its header is out (no
// packet goes in before) and how far its pictures have come (the sound keeps pace with them).

#include <cstdint>
#include <expected>
#include <memory>

#include "base/media_error.hpp"
#include "ffmpeg/output.hpp"

namespace media {

struct MovieFile {
    std::unique_ptr<ffmpeg::Output> output;
    bool faststart = true;
    bool started = false;
    // Frames in the file so far, and whether the picture track is complete (or absent).
    std::int64_t pictures = 0;
    bool pictures_done = true;

    // Writes the header once every stream is there; a second call does nothing.
    std::expected<void, base::MediaError> begin();
};

}  // namespace media
