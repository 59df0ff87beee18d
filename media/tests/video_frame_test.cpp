/*
 * Checks how a `VideoFrame` takes over packed pixels, converts two-plane pictures to BGRA and
 * shrinks pictures into a box. Small helpers build frames with chosen bytes and strides, and the
 * results are compared with hand-computed pixels or with slow, plain versions of the same
 * arithmetic. Conversion is compared with the matrix equations within one level, while shrinking
 * must equal the plain box rule byte for byte. The random inputs come from fixed seeds, so a
 * failing case comes back on the next run. The last test compares pooled work with work confined
 * to one thread.
 */
#include "media/video_frame.hpp"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <random>

#include "fixtures.hpp"

namespace media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Nothing is checked here, so a test can build planes that are too short and see `to_bgra8` refuse
// them. Strides are in bytes, and a chroma row holds one Cb, Cr pair for every two columns.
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

// The colour description handed to the conversion; fields not set here keep their defaults.
ColourInfo range(bool full, YCbCrMatrix m = YCbCrMatrix::Bt709) {
    ColourInfo c;
    c.full_range = full;
    c.matrix = m;
    return c;
}

// The four bytes in B, G, R, A order. It reads the first plane as packed pixels and checks no
// bounds, so it suits converted frames with `x` and `y` inside the picture.
Bytes pixel(const VideoFrame& f, std::size_t x, std::size_t y) {
    const auto& b = *f.planes[0].bytes;
    const std::size_t at = y * f.planes[0].stride + x * 4;
    return Bytes(b.begin() + long(at), b.begin() + long(at) + 4);
}

TEST(VideoFrame, FromBgra8TakesTheBytesOver) {
    Bytes bytes(2 * 2 * 4 + 5, 9);
    // Moving a vector hands its buffer over, so an equal address afterwards proves that the pixels
    // were not copied.
    const auto* where = bytes.data();
    auto f = VideoFrame::from_bgra8(2, 2, std::move(bytes));
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->planes[0].bytes->data(), where);
    EXPECT_EQ(f->planes[0].bytes->size(), 21u) << "a longer buffer is kept whole";
    EXPECT_EQ(f->planes[0].stride, 8u);
    // A 2x2 picture needs 16 bytes, so 15 is the longest buffer that must be refused.
    EXPECT_EQ(VideoFrame::from_bgra8(2, 2, Bytes(15)).error(),
              base::MediaError::invalid("the picture data is shorter than its size"));
    // 65536 x 65536 x 4 is 2^34, which is 0 in 32 bits; four bytes would then look like enough.
    EXPECT_EQ(VideoFrame::from_bgra8(65536, 65536, Bytes(4)).error().kind(),
              base::MediaErrorKind::Invalid)
        << "the size is computed in 64 bits";
}

TEST(VideoFrame, PackedFramesConvertWithoutACopy) {
    auto f = VideoFrame::from_bgra8(1, 1, Bytes{1, 2, 3, 4}).value();
    for (const ColourInfo& c : {range(false), range(true, YCbCrMatrix::Bt2020), ColourInfo{}}) {
        auto packed = f.to_bgra8(c);
        ASSERT_TRUE(packed.has_value());
        // Compares the shared pointers, not the pixels: the result must refer to the same buffer,
        // whatever colour description is passed.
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
    // Chroma of 128 means no colour, so the grey rows come out the same under either matrix. Video
    // range stretches 16..235 to 0..255: (235 - 16) x 255 / 219 = 255. The red row reaches 254
    // because Cr stops at 255, 127 above its centre: 54 + 1.5748 x 127 = 254.0.
    const Case cases[] = {
        {"mid grey, full range", 128, 128, 128, range(true), {128, 128, 128, 255}},
        {"mid grey, BT.601", 128, 128, 128, range(true, YCbCrMatrix::Bt601), {128, 128, 128, 255}},
        {"video black", 16, 128, 128, range(false), {0, 0, 0, 255}},
        {"video white", 235, 128, 128, range(false), {255, 255, 255, 255}},
        {"full-range red, BT.709", 54, 99, 255, range(true), {0, 0, 254, 255}},
    };
    for (const Case& c : cases) {
        // One chroma pair serves all four pixels of the 2x2 picture, so each of them must give the
        // same colour.
        auto out = nv12(2, 2, Bytes(4, c.y), 2, Bytes{c.cb, c.cr}, 2).to_bgra8(c.colour);
        ASSERT_TRUE(out.has_value()) << c.name;
        EXPECT_EQ(out->layout, PlaneLayout::Packed);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(pixel(*out, i % 2, i / 2), c.bgra) << c.name;
    }
}

TEST(VideoFrame, Nv12ToBgra8FollowsTheMatrixEquations) {
    std::mt19937 random(7);
    const std::uint32_t w = 7, h = 5;  // odd sides: the last column and row use their block's pair
    // Seven columns need four pairs and five rows need three chroma rows, which makes 4 x 3 x 2 =
    // 24 bytes with a chroma stride of 8.
    Bytes luma(w * h), chroma(4 * 3 * 2);
    for (auto& b : luma) b = std::uint8_t(random());
    for (auto& b : chroma) b = std::uint8_t(random());
    struct M {
        YCbCrMatrix code;
        double kr, kb;
    };
    // An unknown matrix is expected to convert with the BT.709 weights.
    for (const M m :
         {M{YCbCrMatrix::Bt709, 0.2126, 0.0722}, M{YCbCrMatrix::Bt601, 0.299, 0.114},
          M{YCbCrMatrix::Bt2020, 0.2627, 0.0593}, M{YCbCrMatrix::Unknown, 0.2126, 0.0722}}) {
        for (bool full : {false, true}) {
            auto out = nv12(w, h, luma, w, chroma, 8).to_bgra8(range(full, m.code));
            ASSERT_TRUE(out.has_value());
            // The green weight is what red and blue leave of 1. Video-range chroma spans 224 steps
            // and luma 219, hence two different scales.
            const double kg = 1 - m.kr - m.kb, s = full ? 1.0 : 255.0 / 224.0;
            for (std::uint32_t y = 0; y < h; ++y) {
                for (std::uint32_t x = 0; x < w; ++x) {
                    const double Y =
                        full ? luma[y * w + x] : (luma[y * w + x] - 16) * 255.0 / 219.0;
                    // Clearing the lowest bit of `x` gives the byte offset of the pair's Cb:
                    // columns 4 and 5 both read bytes 4 and 5 of the row, and the odd last column
                    // 6 reads bytes 6 and 7.
                    const double cb = chroma[(y / 2) * 8 + (x & ~1u)] - 128.0;
                    const double cr = chroma[(y / 2) * 8 + (x & ~1u) + 1] - 128.0;
                    // In B, G, R order to match the packed bytes. Values outside 0..255 are
                    // clamped below, since random samples often describe colours that do not
                    // exist.
                    const double want[3] = {
                        Y + s * 2 * (1 - m.kb) * cb,
                        Y - s * (m.kb * 2 * (1 - m.kb) * cb + m.kr * 2 * (1 - m.kr) * cr) / kg,
                        Y + s * 2 * (1 - m.kr) * cr};
                    const Bytes got = pixel(*out, x, y);
                    // One level of tolerance leaves room for rounding in the conversion, while a
                    // wrong weight or range would miss by far more on some of the samples.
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
    // The tighter side sets the scale for both: 1920x1080 into 224x56 is limited by height, and
    // 1920 x 56 / 1080 = 99.6 rounds to 100.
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
        // Alpha is averaged like the colours, so a uniform picture keeps all four of its bytes.
        EXPECT_EQ(pixel(*fitted, 0, 0), (Bytes{50, 50, 50, 50}));
    }
}

TEST(VideoFrame, FittedAveragesEachBoxWithRounding) {
    // 4x2 into 2x1: each output pixel averages a 2x2 block, halves rounding up
    const Bytes bytes = {0, 10, 255, 1, 1, 10, 255, 2, 9, 0, 0, 0, 9,  0, 0, 0,
                         0, 11, 255, 1, 0, 10, 254, 1, 9, 0, 0, 0, 10, 0, 0, 255};
    // A 2x2 box gives a 2x1 picture because the shape of the source is kept.
    auto out = VideoFrame::from_bgra8(4, 2, bytes).value().to_bgra8_fitted(2, 2, range(false));
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->width, 2u);
    ASSERT_EQ(out->height, 1u);
    EXPECT_EQ(pixel(*out, 0, 0), (Bytes{0, 10, 255, 1}));
    EXPECT_EQ(pixel(*out, 1, 0), (Bytes{9, 0, 0, 64}));
}

TEST(VideoFrame, FittedTwoPlaneFrameConvertsFirst) {
    // Video white in both planes; the result is four bytes of 255 a pixel, which shows that range
    // and layout were converted as well as the size.
    auto out = nv12(4, 4, Bytes(16, 235), 4, Bytes(8, 128), 4).to_bgra8_fitted(2, 2, range(false));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->width, 2u);
    EXPECT_EQ(pixel(*out, 1, 1), (Bytes{255, 255, 255, 255}));
}

// The shrink by the plain rule: every box summed pixel by pixel, then (sum + n / 2) / n.
Bytes plain_shrink(const VideoFrame& f, std::uint64_t nw, std::uint64_t nh) {
    const std::uint64_t w = f.width, h = f.height, stride = f.planes[0].stride;
    const std::uint8_t* src = f.planes[0].bytes->data();
    Bytes out(nw * nh * 4);
    for (std::uint64_t y = 0; y < nh; ++y) {
        // Boxes meet without gaps or overlaps: five rows into three give rows 0, 1 to 2 and 3 to
        // 4. The maximum keeps at least one row in a box, so the count below cannot be zero.
        const std::uint64_t r0 = h * y / nh, r1 = std::max(r0 + 1, h * (y + 1) / nh);
        for (std::uint64_t x = 0; x < nw; ++x) {
            const std::uint64_t c0 = w * x / nw, c1 = std::max(c0 + 1, w * (x + 1) / nw);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::uint64_t r = r0; r < r1; ++r)
                for (std::uint64_t c = c0; c < c1; ++c)
                    for (int i = 0; i < 4; ++i) sum[i] += src[r * stride + c * 4 + i];
            const std::uint64_t n = (r1 - r0) * (c1 - c0);
            for (int i = 0; i < 4; ++i)
                out[(y * nw + x) * 4 + i] = std::uint8_t((sum[i] + n / 2) / n);
        }
    }
    return out;
}

// A packed frame whose rows lie `pad` bytes apart beyond their pixels, bytes from `fill`.
template <class Fill>
VideoFrame packed(std::uint32_t w, std::uint32_t h, std::uint64_t pad, Fill fill) {
    VideoFrame f;
    f.width = w;
    f.height = h;
    const std::uint64_t stride = std::uint64_t{w} * 4 + pad;
    Bytes bytes(stride * h);
    for (auto& b : bytes) b = fill();
    f.planes = {{std::make_shared<const Bytes>(std::move(bytes)), stride}};
    return f;
}

void expect_plain_shrink(const VideoFrame& f, std::uint32_t box_w, std::uint32_t box_h) {
    auto out = f.to_bgra8_fitted(box_w, box_h, range(false));
    ASSERT_TRUE(out.has_value());
    ASSERT_LT(out->width, f.width + 1u);
    // The reference takes its size from the result, so this compares the averaging alone; the
    // sizes themselves are tested with the table of boxes above.
    const Bytes want = plain_shrink(f, out->width, out->height);
    ASSERT_EQ(out->planes[0].bytes->size(), want.size());
    EXPECT_TRUE(*out->planes[0].bytes == want)
        << f.width << "x" << f.height << " into " << out->width << "x" << out->height;
}

TEST(VideoFrame, FittedEqualsThePlainBoxRule) {
    std::mt19937 random(25);
    const auto noise = [&] { return std::uint8_t(random()); };
    struct Case {
        std::uint32_t w, h, box_w, box_h;
        std::uint64_t pad;
    };
    // Sizes on either side of each ratio matter, as do shapes that collapse: 17x2000 into 17x7
    // becomes 1x7, with boxes of 285 or 286 rows.
    const Case cases[] = {
        {1280, 720, 640, 360, 0},  // 2:1 both ways
        {1282, 722, 641, 361, 9},  // 2:1, a width that is no multiple of four
        {14, 2, 7, 1, 0},          {2, 2, 1, 1, 3},
        {1920, 1080, 640, 360, 0},  // 3:1
        {1281, 721, 640, 360, 12},  // just past 2:1, padded rows
        {1279, 719, 641, 1000, 3},  // just below 2:1, rows not a whole number of pixels apart
        {7, 5, 3, 3, 1},           {1001, 3, 1000, 3, 0},  // boxes of one and two columns
        {17, 2000, 17, 7, 0},                              // boxes of more than 257 rows
        {4, 1, 1, 1, 0},           {300, 1, 2, 1, 5},
        {255, 257, 1, 1, 0},   // 65535 pixels in one box
        {4000, 100, 1, 1, 0},  // 400000 pixels in boxes of only 100 rows
    };
    for (const Case& c : cases)
        expect_plain_shrink(packed(c.w, c.h, c.pad, noise), c.box_w, c.box_h);
    for (int k = 0; k < 60; ++k) {
        const auto w = std::uint32_t(1 + random() % 400), h = std::uint32_t(1 + random() % 300);
        // Box sides run from 0, which is raised to 1, to one more than the picture, which must not
        // enlarge it.
        const auto box_w = std::uint32_t(random() % (w + 2)),
                   box_h = std::uint32_t(random() % (h + 2));
        expect_plain_shrink(packed(w, h, random() % 9, noise), box_w, box_h);
    }
}

// White and noise in boxes at the largest sizes of each way of summing, up to and past 2^24
// pixels, where 32-bit sums of white would overflow.
TEST(VideoFrame, FittedAveragesHugeBoxes) {
    std::mt19937 random(7);
    const auto white = [] { return std::uint8_t{255}; };
    const auto noise = [&] { return std::uint8_t(random()); };
    // White gives the largest sum a box of its size can have, and its average must stay exactly
    // 255.
    expect_plain_shrink(packed(256, 256, 0, white), 1, 1);
    expect_plain_shrink(packed(256, 256, 0, noise), 1, 1);
    expect_plain_shrink(packed(1280, 720, 0, white), 640, 360);
    // 4095 x 4096 is 4096 pixels short of 2^24, the next size is exactly 2^24 and the last is 4096
    // past it.
    expect_plain_shrink(packed(4095, 4096, 0, white), 1, 1);
    expect_plain_shrink(packed(4096, 4096, 0, white), 1, 1);
    expect_plain_shrink(packed(4096, 4097, 4, noise), 1, 1);
}

// One box whose sum plus half its count is one short of a multiple of the count: the exact
// quotient lies just below 200, closer to it the larger the box.
TEST(VideoFrame, FittedRoundsSumsJustBelowAStep) {
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
        {2, 2}, {3, 5}, {255, 257}, {256, 256}, {4000, 100}, {100, 4000}, {4100, 4100}};
    for (const auto& [w, h] : sizes) {
        // For 2x2 this is 1 pixel of 200 and 3 of 199: the sum is 797, and 797 + 2 = 799 is one
        // short of 800, so the answer is 199. For 3x5, 7 brighter pixels give 2992 + 7 = 2999, one
        // short of 3000. Division by way of an inexact reciprocal could tip either to 200.
        const std::uint64_t brighter = (std::uint64_t{w} * h + 1) / 2 - 1;
        std::uint64_t byte = 0;
        // Four bytes make a pixel, so dividing by 4 gives all its channels the same value; the
        // counter starts again for each size.
        const auto fill = [&] { return std::uint8_t(byte++ / 4 < brighter ? 200 : 199); };
        expect_plain_shrink(packed(w, h, 0, fill), 1, 1);
    }
}

// Rows converted and shrunk side by side on the pool give the bytes of one thread.
TEST(VideoFrame, ConversionOnThePoolEqualsOneThread) {
    std::mt19937 random(9);
    const auto bytes = [&](std::size_t n) {
        Bytes b(n);
        for (auto& v : b) v = std::uint8_t(random());
        return b;
    };
    // Odd sides and padded strides: a chroma row holds 1282 bytes of its 1312, and 721 luma rows
    // need 361 chroma rows.
    const VideoFrame frame = nv12(1281, 721, bytes(1312 * 721), 1312, bytes(1312 * 361), 1312);
    const auto both = [&](auto convert) {
        std::expected<VideoFrame, base::MediaError> alone, pooled = convert();
        // An arena of one slot keeps any parallel loop inside `convert` on a single thread, and
        // `execute` returns once the work is done, so `alone` is set before it is compared.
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
