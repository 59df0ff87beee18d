#include "media/video_frame.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <random>

#include "fixtures.hpp"

namespace media {
namespace {

using Bytes = std::vector<std::uint8_t>;

VideoFrame nv12(std::uint32_t w, std::uint32_t h, Bytes luma, std::uint64_t luma_stride,
                Bytes chroma, std::uint64_t chroma_stride) {
    VideoFrame f;
    f.width = w;
    f.height = h;
    f.layout = PlaneLayout::BiPlanar420;
    f.planes = {{std::make_shared<const Bytes>(std::move(luma)), luma_stride},
                {std::make_shared<const Bytes>(std::move(chroma)), chroma_stride}};
    return f;
}

ColourInfo range(bool full, YCbCrMatrix m = YCbCrMatrix::Bt709) {
    ColourInfo c;
    c.full_range = full;
    c.matrix = m;
    return c;
}

Bytes pixel(const VideoFrame& f, std::size_t x, std::size_t y) {
    const auto& b = *f.planes[0].bytes;
    const std::size_t at = y * f.planes[0].stride + x * 4;
    return Bytes(b.begin() + long(at), b.begin() + long(at) + 4);
}

TEST(VideoFrame, FromBgra8TakesTheBytesOver) {
    Bytes bytes(2 * 2 * 4 + 5, 9);
    const auto* where = bytes.data();
    auto f = VideoFrame::from_bgra8(2, 2, std::move(bytes));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->planes[0].bytes->data(), where);
    EXPECT_EQ(f->planes[0].bytes->size(), 21u) << "a longer buffer is kept whole";
    EXPECT_EQ(f->planes[0].stride, 8u);
    EXPECT_EQ(VideoFrame::from_bgra8(2, 2, Bytes(15)).error(),
              base::MediaError::invalid("the picture data is shorter than its size"));
    EXPECT_EQ(VideoFrame::from_bgra8(65536, 65536, Bytes(4)).error().kind(),
              base::MediaErrorKind::Invalid)
        << "the size is computed in 64 bits";
}

TEST(VideoFrame, PackedFramesConvertWithoutACopy) {
    auto f = VideoFrame::from_bgra8(1, 1, Bytes{1, 2, 3, 4}).value();
    for (const ColourInfo& c : {range(false), range(true, YCbCrMatrix::Bt2020), ColourInfo{}}) {
        auto packed = f.to_bgra8(c);
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(packed->planes[0].bytes, f.planes[0].bytes);
    }
}

TEST(VideoFrame, Nv12ToBgra8KnownValues) {
    struct Case {
        const char* name;
        std::uint8_t y, cb, cr;
        ColourInfo colour;
        Bytes bgra;
    };
    const Case cases[] = {
        {"mid grey, full range", 128, 128, 128, range(true), {128, 128, 128, 255}},
        {"mid grey, BT.601", 128, 128, 128, range(true, YCbCrMatrix::Bt601), {128, 128, 128, 255}},
        {"video black", 16, 128, 128, range(false), {0, 0, 0, 255}},
        {"video white", 235, 128, 128, range(false), {255, 255, 255, 255}},
        {"full-range red, BT.709", 54, 99, 255, range(true), {0, 0, 254, 255}},
    };
    for (const Case& c : cases) {
        auto out = nv12(2, 2, Bytes(4, c.y), 2, Bytes{c.cb, c.cr}, 2).to_bgra8(c.colour);
        ASSERT_TRUE(out.has_value()) << c.name;
        EXPECT_EQ(out->layout, PlaneLayout::Packed);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(pixel(*out, i % 2, i / 2), c.bgra) << c.name;
    }
}

TEST(VideoFrame, Nv12ToBgra8FollowsTheMatrixEquations) {
    std::mt19937 random(7);
    const std::uint32_t w = 7, h = 5;  // odd sides: the last column and row use their block's pair
    Bytes luma(w * h), chroma(4 * 3 * 2);
    for (auto& b : luma) b = std::uint8_t(random());
    for (auto& b : chroma) b = std::uint8_t(random());
    struct M {
        YCbCrMatrix code;
        double kr, kb;
    };
    for (const M m :
         {M{YCbCrMatrix::Bt709, 0.2126, 0.0722}, M{YCbCrMatrix::Bt601, 0.299, 0.114},
          M{YCbCrMatrix::Bt2020, 0.2627, 0.0593}, M{YCbCrMatrix::Unknown, 0.2126, 0.0722}}) {
        for (bool full : {false, true}) {
            auto out = nv12(w, h, luma, w, chroma, 8).to_bgra8(range(full, m.code));
            ASSERT_TRUE(out.has_value());
            const double kg = 1 - m.kr - m.kb, s = full ? 1.0 : 255.0 / 224.0;
            for (std::uint32_t y = 0; y < h; ++y) {
                for (std::uint32_t x = 0; x < w; ++x) {
                    const double Y =
                        full ? luma[y * w + x] : (luma[y * w + x] - 16) * 255.0 / 219.0;
                    const double cb = chroma[(y / 2) * 8 + (x & ~1u)] - 128.0;
                    const double cr = chroma[(y / 2) * 8 + (x & ~1u) + 1] - 128.0;
                    const double want[3] = {
                        Y + s * 2 * (1 - m.kb) * cb,
                        Y - s * (m.kb * 2 * (1 - m.kb) * cb + m.kr * 2 * (1 - m.kr) * cr) / kg,
                        Y + s * 2 * (1 - m.kr) * cr};
                    const Bytes got = pixel(*out, x, y);
                    for (int i = 0; i < 3; ++i)
                        EXPECT_NEAR(got[i], std::clamp(want[i], 0.0, 255.0), 1.0)
                            << x << "," << y << " " << i;
                    EXPECT_EQ(got[3], 255);
                }
            }
        }
    }
}

TEST(VideoFrame, Nv12PlaneChecks) {
    // 3x3: luma needs 2 x 4 + 3 bytes with stride 4, chroma 1 x 4 + 4 bytes with stride 4
    EXPECT_TRUE(nv12(3, 3, Bytes(11), 4, Bytes(8), 4).to_bgra8(range(true)).has_value());
    EXPECT_EQ(nv12(3, 3, Bytes(11), 4, Bytes(7), 4).to_bgra8(range(true)).error(),
              base::MediaError::invalid("the NV12 planes are shorter than the picture"));
    EXPECT_EQ(nv12(3, 3, Bytes(10), 4, Bytes(8), 4).to_bgra8(range(true)).error(),
              base::MediaError::invalid("the NV12 planes are shorter than the picture"));
    VideoFrame one_plane = nv12(2, 2, Bytes(4), 2, Bytes(2), 2);
    one_plane.planes.pop_back();
    EXPECT_EQ(one_plane.to_bgra8(range(true)).error(),
              base::MediaError::invalid("an NV12 picture needs two planes"));
}

TEST(VideoFrame, FittedShrinksIntoTheBoxAndNeverEnlarges) {
    struct Case {
        std::uint32_t w, h, box_w, box_h, out_w, out_h;
    };
    const Case cases[] = {
        {1920, 1080, 224, 56, 100, 56},
        {320, 240, 1000, 1000, 320, 240},
        {1000, 2, 10, 10, 10, 1},  // 0.02 rounds to 0 and is raised to 1
        {64, 64, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        auto f = VideoFrame::from_bgra8(c.w, c.h, Bytes(std::size_t{c.w} * c.h * 4, 50)).value();
        auto fitted = f.to_bgra8_fitted(c.box_w, c.box_h, range(false));
        ASSERT_TRUE(fitted.has_value());
        EXPECT_EQ(fitted->width, c.out_w) << c.w << "x" << c.h;
        EXPECT_EQ(fitted->height, c.out_h);
        EXPECT_EQ(fitted->planes[0].stride, c.out_w * 4u);
        EXPECT_EQ(pixel(*fitted, 0, 0), (Bytes{50, 50, 50, 50}));
    }
}

TEST(VideoFrame, FittedAveragesEachBoxWithRounding) {
    // 4x2 into 2x1: each output pixel averages a 2x2 block, halves rounding up
    const Bytes bytes = {0, 10, 255, 1, 1, 10, 255, 2, 9, 0, 0, 0, 9,  0, 0, 0,
                         0, 11, 255, 1, 0, 10, 254, 1, 9, 0, 0, 0, 10, 0, 0, 255};
    auto out = VideoFrame::from_bgra8(4, 2, bytes).value().to_bgra8_fitted(2, 2, range(false));
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->width, 2u);
    ASSERT_EQ(out->height, 1u);
    EXPECT_EQ(pixel(*out, 0, 0), (Bytes{0, 10, 255, 1}));
    EXPECT_EQ(pixel(*out, 1, 0), (Bytes{9, 0, 0, 64}));
}

TEST(VideoFrame, FittedTwoPlaneFrameConvertsFirst) {
    auto out = nv12(4, 4, Bytes(16, 235), 4, Bytes(8, 128), 4).to_bgra8_fitted(2, 2, range(false));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->width, 2u);
    EXPECT_EQ(pixel(*out, 1, 1), (Bytes{255, 255, 255, 255}));
}

// Rows converted and shrunk side by side on the pool give the bytes of one thread.
TEST(VideoFrame, ConversionOnThePoolEqualsOneThread) {
    std::mt19937 random(9);
    const auto bytes = [&](std::size_t n) {
        Bytes b(n);
        for (auto& v : b) v = std::uint8_t(random());
        return b;
    };
    const VideoFrame frame = nv12(1281, 721, bytes(1312 * 721), 1312, bytes(1312 * 361), 1312);
    const auto both = [&](auto convert) {
        std::expected<VideoFrame, base::MediaError> alone, pooled = convert();
        tbb::task_arena(1).execute([&] { alone = convert(); });
        ASSERT_TRUE(alone && pooled);
        EXPECT_EQ(alone->width, pooled->width);
        EXPECT_EQ(alone->height, pooled->height);
        EXPECT_TRUE(*alone->planes[0].bytes == *pooled->planes[0].bytes);
    };
    both([&] { return frame.to_bgra8(range(false)); });
    both([&] { return frame.to_bgra8_fitted(640, 640, range(true, YCbCrMatrix::Bt601)); });
    both([&] { return frame.to_bgra8_fitted(97, 31, range(false)); });
}

}  // namespace
}  // namespace media
