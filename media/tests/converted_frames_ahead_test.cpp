// The frames a picture encoder converts ahead of its codec: as many as its byte budget holds in the
// codec's pixel format, within three and eight.

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "ffmpeg/encoders.hpp"

namespace media::ffmpeg {
namespace {

TEST(ConvertedFramesAhead, AsManyAsTheBudgetHoldsWithinThreeAndEight) {
    struct Case {
        int width, height;
        AVPixelFormat format;
        int frames;
    };
    const Case cases[] = {
        {1920, 1080, AV_PIX_FMT_YUV420P, 8},      // 3.1 MB each: the most
        {1280, 720, AV_PIX_FMT_YUV420P, 8},
        {3840, 2160, AV_PIX_FMT_YUV420P, 3},      // 12.4 MB each: the least
        {1920, 1080, AV_PIX_FMT_YUV422P10LE, 4},  // ProRes 422, 8.3 MB each
        {1920, 1080, AV_PIX_FMT_YUV444P10LE, 3},  // ProRes 4444, 12.4 MB each
        {7680, 4320, AV_PIX_FMT_YUV420P, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(converted_frames_ahead(c.width, c.height, c.format), c.frames)
            << c.width << " x " << c.height << ", format " << c.format;
}

}  // namespace
}  // namespace media::ffmpeg
