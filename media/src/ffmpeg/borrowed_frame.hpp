#pragma once
// Frames over planes that stay the caller's. The scaler's frame calls, the ones that run its
// slice threads, take frames: these hand it our own buffers without a copy.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "ffmpeg/handles.hpp"

namespace media::ffmpeg {

struct BorrowedPlane {
    const std::uint8_t* data;
    int stride;
    std::size_t size;
};

// A frame of the size and pixel format over the planes, which must outlive it; null when out of
// memory. The frame is written through only when the caller owns the planes for writing.
FramePtr borrowed_frame(int width, int height, int format,
                        std::initializer_list<BorrowedPlane> planes);

}  // namespace media::ffmpeg
