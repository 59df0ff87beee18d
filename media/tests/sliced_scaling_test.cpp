// The scaler's slice threads against one slice: random decoded frames of several formats, sizes,
// ranges and matrices convert to the same bytes either way, and so do the export's pictures. A
// frame converted into the planes of the converter's last frame equals one converted into new
// planes, and a frame still held is never written over.

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <optional>
#include <random>
#include <tuple>

#include "ffmpeg/borrowed_frame.hpp"
#include "ffmpeg/encoders.hpp"
#include "ffmpeg/frame_converter.hpp"

namespace media::ffmpeg {
namespace {

// Builds a frame with the given geometry and colour tags and fills its buffers with random bytes.
// The filling covers whole buffers, row padding included, so a 10-bit format also gets random
// values in the bits above its ten.
FramePtr random_frame(int width, int height, AVPixelFormat format, AVColorRange range,
                      AVColorSpace space, std::mt19937& random) {
    // Width, height and format have to be set before av_frame_get_buffer, which works out the size
    // of the planes from them. The 0 passed there as alignment lets the library choose one for the
    // processor.
    FramePtr f(av_frame_alloc());
    f->width = width;
    f->height = height;
    f->format = format;
    f->color_range = range;
    f->colorspace = space;
    EXPECT_EQ(av_frame_get_buffer(f.get(), 0), 0);
    // The loop ends at the first missing buffer, so formats with fewer than four planes need no
    // case of their own.
    for (int k = 0; k < 4 && f->buf[k] != nullptr; ++k)
        for (std::size_t i = 0; i < f->buf[k]->size; ++i) f->buf[k]->data[i] = uint8_t(random());
    return f;
}

// Runs each random frame through a converter with one thread and one with eight. Both get the same
// input, so a differing visible byte can only come from how the work was cut into slices.
TEST(FrameConverter, SlicedConversionsGiveTheBytesOfOneSlice) {
    // The fixed seed gives the same frames on each run, so a failure can be repeated.
    std::mt19937 random(25);
    // 1279 x 719 is odd both ways, so halved chroma planes have to round up. 64 x 2 has fewer rows
    // than the eight threads, and in 4:2:0 a single chroma row.
    const std::tuple<int, int> sizes[] = {{1920, 1080}, {1279, 719}, {64, 2}};
    const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P10LE,
                                     AV_PIX_FMT_YUVA420P};
    // Both converters live through all the cases, so the loops also check that a change of size,
    // format, range or layout leaves nothing behind from the conversion before.
    FrameConverter one(1), many(8);
    for (const auto& [width, height] : sizes)
        for (const AVPixelFormat format : formats)
            for (const auto& [range, space] : {std::pair{AVCOL_RANGE_MPEG, AVCOL_SPC_BT709},
                                               std::pair{AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG}})
                for (const PlaneLayout layout : {PlaneLayout::Packed, PlaneLayout::BiPlanar420}) {
                    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " format " +
                                 std::to_string(format) + " range " + std::to_string(range) +
                                 " layout " + std::to_string(int(layout)));
                    const auto frame = random_frame(width, height, format, range, space, random);
                    const auto a = one.convert(*frame, layout, YCbCrMatrix::Bt709);
                    const auto b = many.convert(*frame, layout, YCbCrMatrix::Bt709);
                    ASSERT_TRUE(a && b);
                    // The planes are indexed in step below, so a differing count has to end the
                    // test here.
                    ASSERT_EQ(a->planes.size(), b->planes.size());
                    // the visible bytes of every row: the scaler may fill the padding of a
                    // two-plane frame's odd width differently
                    for (std::size_t k = 0; k < a->planes.size(); ++k) {
                        ASSERT_EQ(a->planes[k].stride, b->planes[k].stride);
                        const std::uint64_t stride = a->planes[k].stride;
                        // Bytes of a row that carry picture: four per pixel when packed, one per
                        // pixel in the first of two planes, and in the second a pair for every two
                        // pixels, rounded up. For a width of 1279 these are 5116, 1279 and 1280.
                        const std::uint64_t w = std::uint64_t(width);
                        const std::uint64_t row = layout == PlaneLayout::Packed ? w * 4
                                                  : k == 0                      ? w
                                                                                : (w + 1) / 2 * 2;
                        const auto& x = *a->planes[k].bytes;
                        const auto& y = *b->planes[k].bytes;
                        ASSERT_EQ(x.size(), y.size());
                        // Rows are found by stepping through the plane by its stride, so the same
                        // loop serves the full-height plane and the half-height one.
                        for (std::uint64_t r = 0; r * stride < x.size(); ++r)
                            ASSERT_TRUE(std::equal(x.begin() + r * stride,
                                                   x.begin() + r * stride + row,
                                                   y.begin() + r * stride))
                                << "plane " << k << " row " << r;
                    }
                }
}

// Checks two sides of plane reuse: a frame the caller still holds keeps its planes and their
// contents, and planes the caller has let go are taken again without any trace of the old picture.
TEST(FrameConverter, FramesConvertedIntoEarlierFramesPlanesEqualNewOnes) {
    std::mt19937 random(27);
    const std::tuple<int, int> sizes[] = {{1920, 1080}, {1279, 719}, {64, 2}};
    for (const auto& [width, height] : sizes)
        for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVA420P})
            for (const PlaneLayout layout : {PlaneLayout::Packed, PlaneLayout::BiPlanar420}) {
                SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " format " +
                             std::to_string(format) + " layout " + std::to_string(int(layout)));
                FramePtr frames[3];
                // Three different pictures, so stale bytes left in reused planes would show as a
                // difference.
                for (FramePtr& f : frames)
                    f = random_frame(width, height, format, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709,
                                     random);
                FrameConverter walk(8), fresh(8);
                // Converts frame k with the walking converter. A failure is recorded with EXPECT,
                // because ASSERT returns without a value and cannot stand in a lambda that returns
                // a frame.
                const auto convert = [&](int k) {
                    auto out = walk.convert(*frames[k], layout, YCbCrMatrix::Bt709);
                    EXPECT_TRUE(out);
                    return out ? *std::move(out) : VideoFrame{};
                };

                // frames still held get planes of their own and are never written over
                const VideoFrame first = convert(0);
                // A copy of the bytes, not of the pointer: comparing the shared planes with
                // themselves after the later conversions would prove nothing.
                const auto first_bytes = *first.planes[0].bytes;
                const VideoFrame second = convert(1);
                const VideoFrame third = convert(2);
                // These compare addresses, not contents. With three frames held at once, three
                // separate first planes are needed.
                EXPECT_NE(second.planes[0].bytes, first.planes[0].bytes);
                EXPECT_NE(third.planes[0].bytes, first.planes[0].bytes);
                EXPECT_NE(third.planes[0].bytes, second.planes[0].bytes);
                EXPECT_TRUE(*first.planes[0].bytes == first_bytes);

                // a walk that holds the frame before: the next one goes into the one dropped
                const std::vector<std::uint8_t>* dropped = nullptr;
                std::optional<VideoFrame> held = convert(0);
                // The frames go 1, 2, 0, 1. At k = 2 the planes that held frame 0 receive frame 2,
                // and at k = 3 those that held frame 1 receive frame 0, so the picture written
                // differs from the one underneath.
                for (int k = 1; k < 5; ++k) {
                    VideoFrame next = convert(k % 3);
                    // On the first turn no frame of this walk has been dropped yet, so there is no
                    // address to expect.
                    if (k > 1) {
                        EXPECT_EQ(next.planes[0].bytes.get(), dropped);
                    }
                    const auto expected = fresh.convert(*frames[k % 3], layout, YCbCrMatrix::Bt709);
                    ASSERT_TRUE(expected);
                    ASSERT_EQ(next.planes.size(), expected->planes.size());
                    for (std::size_t p = 0; p < next.planes.size(); ++p) {
                        EXPECT_EQ(next.planes[p].stride, expected->planes[p].stride);
                        // Whole planes are compared here, padding included, unlike the row by row
                        // check of the sliced test.
                        EXPECT_TRUE(*next.planes[p].bytes == *expected->planes[p].bytes)
                            << "plane " << p << " frame " << k;
                    }
                    // The address has to be taken before the assignment below, which releases the
                    // held frame and makes its planes free for the next conversion.
                    dropped = held->planes[0].bytes.get();
                    held = std::move(next);
                }
            }
}

// The export's direction: random BGRA pictures go to the encoder's planar formats through a scaler
// with one thread and one with eight, and the two results have to agree.
TEST(PictureScaler, SlicedConversionsGiveTheBytesOfOneSlice) {
    std::mt19937 random(26);
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1279, 719}})
        for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P10LE})
            for (const bool full_range : {false, true}) {
                SCOPED_TRACE(std::to_string(width) + " format " + std::to_string(format));
                // Rows follow each other without padding, so the stride handed over below is width
                // * 4, or 7680 bytes for 1920 pixels.
                std::vector<std::uint8_t> bgra(std::size_t(width) * height * 4);
                for (auto& b : bgra) b = std::uint8_t(random());
                const FramePtr picture = borrowed_frame(width, height, AV_PIX_FMT_BGRA,
                                                        {{bgra.data(), width * 4, bgra.size()}});
                // Filled in the order of the thread counts: entry 0 comes from one thread, entry 1
                // from eight.
                std::vector<std::vector<std::uint8_t>> pictures;
                for (const int threads : {1, 8}) {
                    // The context comes back as a raw pointer, so the test frees it itself with
                    // sws_freeContext once the picture is scaled.
                    SwsContext* scaler =
                        make_picture_scaler(width, height, format, full_range, threads);
                    ASSERT_NE(scaler, nullptr);
                    const FramePtr out(av_frame_alloc());
                    out->width = width;
                    out->height = height;
                    out->format = format;
                    ASSERT_EQ(av_frame_get_buffer(out.get(), 0), 0);
                    ASSERT_GE(sws_scale_frame(scaler, out.get(), picture.get()), 0);
                    sws_freeContext(scaler);
                    // the visible bytes of every plane, without the rows' padding
                    std::vector<std::uint8_t> packed(
                        std::size_t(av_image_get_buffer_size(format, width, height, 1)));
                    ASSERT_GT(av_image_copy_to_buffer(packed.data(), int(packed.size()), out->data,
                                                      out->linesize, format, width, height, 1),
                              0);
                    pictures.push_back(std::move(packed));
                }
                EXPECT_TRUE(pictures[0] == pictures[1]);
            }
}

}  // namespace
}  // namespace media::ffmpeg
