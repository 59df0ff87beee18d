/*
 * Checks how MediaCache reads still pictures. The requested width is rounded up to a bucket, the
 * file is decoded to premultiplied linear light and averaged down by a whole factor, and the
 * result is shared by requests in the same bucket until the item's path changes. The two helpers
 * for bucket and shrinking are also tested directly. Captured log records separate the quiet
 * refusals from files that were read and failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "base/testing/log_capture.hpp"
#include "fixtures.hpp"
#include "media/cache/media_cache.hpp"

namespace media {
namespace {

using testing::ffmpeg_fixture;

// Writes one frame; the pixel format decides which kind of PNG results, such as rgb24 without
// opacity or gray with a single channel.
std::filesystem::path png(const std::string& name, const std::string& source,
                          const std::string& format = "rgb24") {
    return ffmpeg_fixture(name, "-f lavfi -i " + source + " -vf format=" + format +
                                    " -frames:v 1 -c:v png -f image2");
}

struct Stills {
    std::shared_ptr<MemoryCeiling> ceiling = std::make_shared<MemoryCeiling>(1ULL << 40);
    std::shared_ptr<MediaCache> cache =
        MediaCache::create(CacheBudgets{1 << 20, 1 << 20, 1 << 20}, {ceiling});
};

TEST(StillBucket, PowersOfTwoFromSixtyFour) {
    // The bucket is the smallest power of two not below the width, and at least 64. Above
    // 2147483648 the next power does not fit in 32 bits, and the answer is 64.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 64},
        {1, 64},
        {64, 64},
        {65, 128},
        {100, 128},
        {128, 128},
        {129, 256},
        {320, 512},
        {1000, 1024},
        {2147483647, 2147483648u},
        {2147483648u, 2147483648u},
        {2147483649u, 64},
        {4294967295u, 64},
    };
    for (const auto& [width, bucket] : cases) EXPECT_EQ(still_bucket(width), bucket) << width;
}

// Each sample is 10 y + x + channel, so an average reveals which rows and columns went into it.
raster::Picture numbered(std::uint64_t w, std::uint64_t h) {
    std::vector<float> s(w * h * 4);
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k) s[(y * w + x) * 4 + k] = float(y * 10 + x) + float(k);
    return raster::Picture::from_rgba_f32(std::move(s), w, h, 4).value();
}

TEST(ShrinkPictureByFactor, AveragesBlocksWithEdgesRepeated) {
    // factor ceil(7/2) = 4: 1 x 1 from rows 0, 1, 2, 2 and columns 0 ... 3
    const raster::Picture small = shrink_picture_by_factor(numbered(7, 3), 2);
    ASSERT_EQ(small.width(), 1u);
    ASSERT_EQ(small.height(), 1u);
    // The mean row is (0 + 1 + 2 + 2) / 4 = 1.25, which counts ten times as 12.5, and the mean
    // column is 1.5. Channel 3 adds 3 to that.
    EXPECT_FLOAT_EQ(small.data()->samples[0], 12.5f + 1.5f);
    EXPECT_FLOAT_EQ(small.data()->samples[3], 14.0f + 3.0f);

    struct Case {
        std::uint64_t w, h;
        std::uint32_t a;
        std::uint64_t out_w, out_h;
    };
    // 5000 into 1024 needs factor ceil(4.88) = 5, giving 1000 x 20. Only the width is limited, so
    // 1000 x 5000 stays as it is. 11 into 10 needs factor 2, and the odd last column is dropped: 5
    // x 2.
    for (const Case& k : {Case{5000, 100, 1024, 1000, 20}, Case{1000, 5000, 1024, 1000, 5000},
                          Case{10, 10, 10, 10, 10}, Case{11, 4, 10, 5, 2}}) {
        const raster::Picture out = shrink_picture_by_factor(numbered(k.w, k.h), k.a);
        EXPECT_EQ(out.width(), k.out_w) << k.w << "x" << k.h << " to " << k.a;
        EXPECT_EQ(out.height(), k.out_h) << k.w << "x" << k.h << " to " << k.a;
    }
}

TEST(MediaCacheStill, NearbyWidthsShareOneBucket) {
    Stills s;
    s.cache->set_sources({{1, png("still-wide.png", "testsrc=size=5000x100")}});
    const auto at100 = s.cache->still_picture(1, 100);
    const auto at128 = s.cache->still_picture(1, 128);
    const auto at129 = s.cache->still_picture(1, 129);
    ASSERT_TRUE(at100 && at128 && at129);
    // The same data pointer means one stored picture serves both widths; 129 falls into bucket 256
    // and gets its own.
    EXPECT_EQ(at100->data(), at128->data());
    EXPECT_NE(at128->data(), at129->data());
    // 5000 wide into bucket 128: factor 40
    EXPECT_EQ(at128->width(), 125u);
    // 100 / 40 = 2.5, rounded down.
    EXPECT_EQ(at128->height(), 2u);
    // Bucket 1024 needs factor 5, so the picture comes out 1000 x 20, smaller than the bucket
    // itself.
    const auto at1000 = s.cache->still_picture(1, 1000);
    ASSERT_TRUE(at1000);
    EXPECT_EQ(at1000->width(), 1000u);
    EXPECT_EQ(at1000->height(), 20u);
}

TEST(MediaCacheStill, GrayWithAlphaIsPremultipliedLinear) {
    Stills s;
    const auto gray_alpha = testing::fixture_folder() / "still-gray-alpha.png";
    // Colour type 4 is gray with opacity, so this file takes the two-channel path.
    testing::run("convert -size 4x4 xc:'graya(100%,0.5)' -define png:color-type=4 '" +
                 gray_alpha.string() + "'");
    s.cache->set_sources(
        {{1, gray_alpha}, {2, png("still-mid-gray.png", "color=c=0x808080:size=4x4", "gray")}});
    const auto half = s.cache->still_picture(1, 64);
    ASSERT_TRUE(half);
    const float* px = half->data()->samples.data();
    // White at half opacity: all four channels are 0.5 only when colour is multiplied by opacity.
    // Unmultiplied colour would read 1.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(px[k], 0.5f, 0.005f) << k;

    const auto mid = s.cache->still_picture(2, 64);
    ASSERT_TRUE(mid);
    const float* g = mid->data()->samples.data();
    // 128/255 through the sRGB curve
    EXPECT_NEAR(g[0], std::pow((128.0f / 255 + 0.055f) / 1.055f, 2.4f), 1e-5f);
    // The single gray channel is spread over red, green and blue, and a file without opacity reads
    // as opaque.
    EXPECT_FLOAT_EQ(g[0], g[2]);
    EXPECT_FLOAT_EQ(g[3], 1.0f);
}

TEST(MediaCacheStill, OversizedSidesAreRefusedFromTheHeader) {
    Stills s;
    const auto wide = png("still-20000.png", "color=c=red:size=20000x10");
    // Cut short after the header: only a decode would find the damage.
    const auto cut = testing::fixture_folder() / "still-20000-cut.png";
    std::filesystem::copy_file(wide, cut, std::filesystem::copy_options::overwrite_existing);
    // A PNG's signature and size header take the first 33 bytes, so 100 bytes still tell the width
    // while the picture data is cut off.
    std::filesystem::resize_file(cut, 100);
    const auto damaged = testing::fixture_folder() / "still-damaged.png";
    std::filesystem::copy_file(png("still-small.png", "color=c=red:size=200x200"), damaged,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(damaged, 100);
    s.cache->set_sources({{1, wide}, {2, cut}, {3, damaged}});

    const base::test::LogCapture log;
    EXPECT_EQ(s.cache->still_picture(1, 64), std::nullopt);
    EXPECT_EQ(s.cache->still_picture(2, 64), std::nullopt);
    // Both pictures 20000 wide are turned down without a record, the cut one as quietly as the
    // whole one, which shows that no decode was tried. The damaged 200 x 200 picture passes the
    // size check, so its decode fails and is logged.
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(s.cache->still_picture(3, 64), std::nullopt);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].text.starts_with("a picture could not be read: ")) << records[0].text;
    EXPECT_EQ(records[0].target, "vantor_app::media");
}

TEST(MediaCacheStill, UnknownItemsAndFilesGiveNone) {
    Stills s;
    const auto text = testing::fixture_folder() / "not-a-picture.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // cache reads it.
    std::ofstream(text) << "hello";
    s.cache->set_sources({{2, text}, {3, testing::fixture_folder() / "missing.png"}});
    const base::test::LogCapture log;
    EXPECT_EQ(s.cache->still_picture(1, 64), std::nullopt);
    EXPECT_EQ(s.cache->still_picture(2, 64), std::nullopt);
    EXPECT_EQ(s.cache->still_picture(3, 64), std::nullopt);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);  // only the file that was read
    EXPECT_EQ(records[0].text, "a picture could not be read: this kind of image is not supported");
}

TEST(MediaCacheStill, NewSourcesForgetTheChangedItemsStills) {
    Stills s;
    const auto red = png("still-red.png", "color=c=red:size=8x8");
    const auto blue = png("still-blue.png", "color=c=blue:size=8x8");
    s.cache->set_sources({{1, red}, {2, red}});
    const auto before1 = s.cache->still_picture(1, 64);
    const auto before2 = s.cache->still_picture(2, 64);
    s.cache->set_sources({{1, blue}, {2, red}});
    const auto after1 = s.cache->still_picture(1, 64);
    const auto after2 = s.cache->still_picture(2, 64);
    ASSERT_TRUE(before1 && before2 && after1 && after2);
    // Item 2 kept its path and answers with the very same buffer. before2 still holds that buffer,
    // so the equal pointers cannot come from reused memory.
    EXPECT_EQ(before2->data(), after2->data());
    EXPECT_NEAR(after1->data()->samples[0], 0.0f, 0.01f);  // blue now
    EXPECT_NEAR(after1->data()->samples[2], 1.0f, 0.01f);
}

}  // namespace
}  // namespace media
