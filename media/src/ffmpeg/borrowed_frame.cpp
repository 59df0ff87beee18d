/*
 * Wraps the caller's planes in an AVFrame through buffer references that free nothing, so the
 * pixels outlive the frame.
 */
#include "ffmpeg/borrowed_frame.hpp"

extern "C" {
#include <libavutil/frame.h>
}

namespace media::ffmpeg {
namespace {

// With a null callback av_buffer_create would fall back to FFmpeg's default free and release the
// caller's memory.
void release_nothing(void*, std::uint8_t*) {}

}  // namespace

FramePtr borrowed_frame(int width, int height, int format,
                        std::initializer_list<BorrowedPlane> planes) {
    FramePtr frame(av_frame_alloc());
    if (!frame) return frame;
    frame->width = width;
    frame->height = height;
    frame->format = format;
    int k = 0;
    for (const BorrowedPlane& p : planes) {
        auto* data = const_cast<std::uint8_t*>(p.data);
        frame->data[k] = data;
        frame->linesize[k] = p.stride;
        frame->buf[k] = av_buffer_create(data, p.size, release_nothing, nullptr, 0);
        if (frame->buf[k] == nullptr) return nullptr;
        ++k;
    }
    return frame;
}

}  // namespace media::ffmpeg
