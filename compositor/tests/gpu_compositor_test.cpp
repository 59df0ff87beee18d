/*
 * Checks the texture pool, the size limit, the grouping of passes into submissions and the inputs
 * of a pass, mostly by looking at the compositor's own state. Each test gets a new compositor on a
 * validated device, and TearDown finishes its encoder so that late errors are seen. A texture
 * counts as idle once the caller's handle is gone, while the pool still holds it, so where a test
 * keeps or drops a SharedTexture decides its result.
 */
#include "compositor/gpu_compositor.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/testing/log_capture.hpp"
#include "gpu_fixtures.hpp"

namespace compositor {
namespace {

using testing::read_back;
using testing::validated_device;

class GpuCompositorTest : public ::testing::Test {
  protected:
    void TearDown() override {
        EXPECT_FALSE(finish_gpu_encoder(c)) << c.core.first_error.value_or("");
    }
    GpuCompositor c{validated_device()};
};

TEST_F(GpuCompositorTest, AnEmptyRequestGetsOnePixelSilently) {
    base::test::LogCapture log;
    SharedTexture t = acquire_texture(c, 0, 0);
    EXPECT_EQ(t->texture.width(), 1u);
    EXPECT_EQ(t->texture.height(), 1u);
    EXPECT_TRUE(log.records().empty());
    EXPECT_FALSE(c.core.first_error);
    // The picture keeps the size that was asked for, 0 x 0, although a texture can't be smaller
    // than one pixel.
    GpuPicture cleared = clear_picture(c, 0, 0, {1, 0, 0, 1});
    EXPECT_EQ(cleared.width, 0u);
    EXPECT_EQ(cleared.height, 0u);
}

TEST_F(GpuCompositorTest, AnOversizedSideIsClampedLoggedEachTimeAndTheFirstTextKept) {
    const std::uint64_t largest = c.core.device.max_texture_side();
    base::test::LogCapture log;
    GpuPicture picture =
        upload_picture(c, *raster::Picture::filled(20000, 100, {0.5f, 0.5f, 0.5f, 1}));
    // Only the side that is too long is shortened; the height of 100 stays. The picture still
    // reports its full width of 20000, so picture size and texture size can differ.
    EXPECT_EQ(picture.texture->texture.width(), std::min<std::uint64_t>(20000, largest));
    EXPECT_EQ(picture.texture->texture.height(), 100u);
    EXPECT_EQ(picture.width, 20000u);
    const std::string text = "a 20000 x 100 image is larger than this graphics card holds";
    // The test needs a device whose limit is below 20000, since otherwise nothing would be clamped
    // and there would be no message.
    ASSERT_LT(largest, 20000u);
    EXPECT_EQ(c.core.first_error, text);
    // A second request that is too large, this time by height and by a single pixel. It is logged
    // too, but first_error keeps the earlier text.
    acquire_texture(c, 100, largest + 1);
    EXPECT_EQ(c.core.first_error, text);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].target, "compositor::gpu");
    EXPECT_EQ(records[0].level, spdlog::level::err);
    EXPECT_EQ(records[0].text, "compositor: " + text);
    EXPECT_EQ(records[1].text, "compositor: a 100 x " + std::to_string(largest + 1) +
                                   " image is larger than this graphics card holds");
    // The upload wrote only what fits: the validation layers stay silent.
    EXPECT_FALSE(finish_gpu_encoder(c));
    // This error was caused on purpose and has been checked, so it is cleared before TearDown.
    c.core.first_error.reset();
}

TEST_F(GpuCompositorTest, ADroppedPictureSharesItsTextureAgainBySizeOnly) {
    SharedTexture first = acquire_texture(c, 32, 16);
    // Only the address is kept, to recognise the texture. Holding a second handle would keep it in
    // use and prevent the reuse tested below.
    PooledTexture* kept = first.get();
    // While the first handle lives its texture is busy, so an equal request must get another one.
    SharedTexture busy = acquire_texture(c, 32, 16);
    EXPECT_NE(busy.get(), kept);
    first.reset();
    EXPECT_EQ(acquire_texture(c, 32, 16).get(), kept);
    // The handle from the line before was temporary, so the texture is idle again. It has the same
    // number of pixels as 16 x 32 but is not given out, because width and height must both match.
    EXPECT_NE(acquire_texture(c, 16, 32).get(), kept);
}

TEST_F(GpuCompositorTest, IdleTexturesBeyondTheBudgetGoOldestFirst) {
    // Three idle 64 x 64 textures of 32 KiB each.
    const std::uint64_t each = 64 * 64 * 8;
    struct Case {
        std::uint64_t budget;
        std::size_t released;
    };
    // The edges of the budget: three textures fit exactly into 3 * 32768 = 98304 bytes, and one
    // byte less costs one of them. With room for one, two go; with 0, all three go. A compositor
    // of its own for each case means the pool starts empty.
    for (const Case k : {Case{3 * each, 0}, Case{3 * each - 1, 1}, Case{each, 2}, Case{0, 3}}) {
        GpuCompositor fresh(validated_device());
        std::vector<SharedTexture> made;
        // All three handles are held until the clear below; if one were dropped in the loop, the
        // next request would reuse its texture.
        for (int i = 0; i < 3; ++i) made.push_back(acquire_texture(fresh, 64, 64));
        // Still held when the pool releases, so it must survive even a budget of 0.
        SharedTexture in_use = acquire_texture(fresh, 8, 8);
        std::vector<PooledTexture*> order;
        for (auto& t : made) order.push_back(t.get());
        made.clear();
        fresh.idle_budget = k.budget;
        acquire_texture(fresh, 4, 4);  // a new size makes the pool release
        // Five are the three idle textures, the one in use and the new 4 x 4 one. The survivors
        // must be the youngest idle ones, still in the order they were made, with the one in use
        // behind them.
        ASSERT_EQ(fresh.pool.size(), 5 - k.released) << k.budget;
        for (std::size_t i = 0; i < 3 - k.released; ++i)
            EXPECT_EQ(fresh.pool[i].get(), order[k.released + i]) << k.budget;
        EXPECT_EQ(fresh.pool[3 - k.released].get(), in_use.get());
        EXPECT_FALSE(finish_gpu_encoder(fresh));
    }
}

TEST_F(GpuCompositorTest, TheTwoHundredFiftySixthPassSubmits) {
    GpuPicture source = clear_picture(c, 4, 4, {0, 0, 0, 1});
    // Submits what clearing the picture recorded, so that the count of passes starts from zero
    // before the loop.
    finish_gpu_encoder(c);
    const std::uint64_t before = c.core.submissions;
    for (int i = 0; i < 255; ++i) run_pass(c, "fs_accumulate", 4, 4, std::array{source, source});
    EXPECT_EQ(c.core.submissions, before);
    EXPECT_EQ(c.core.pass_count, 255u);
    // Pass 256 submits by itself and leaves no open encoder; the next pass has to open a new one.
    run_pass(c, "fs_accumulate", 4, 4, std::array{source, source});
    EXPECT_EQ(c.core.submissions, before + 1);
    EXPECT_FALSE(c.core.pending_encoder);
    run_pass(c, "fs_accumulate", 4, 4, std::array{source, source});
    EXPECT_TRUE(c.core.pending_encoder);
    // 255 + 1 + 1 passes: this counter runs on across submissions.
    EXPECT_EQ(c.counters.passes["fs_accumulate"], 257u);
}

TEST_F(GpuCompositorTest, OnlySixteenRowsReachThePassAndAMissingThirdInputIsBlank) {
    c.pass_log.emplace();
    const GpuPicture base = clear_picture(c, 3, 2, {0.25f, 0.5f, 0.125f, 0.5f});
    const GpuPicture over = clear_picture(c, 3, 2, {1, 1, 1, 1});
    // Amount 1 with the mask flag on. If the third input did not read as blank, the result would
    // move towards the white picture instead of staying equal to base.
    std::vector<ParamRow> rows(20, ParamRow{1, 1, 0, 0});
    // With the mask flag on, the weight is the third input's alpha: blank reads as 0.
    const GpuPicture mixed = run_pass(c, "fs_mix", 3, 2, std::array{base, over}, rows);
    // Two clears and the mix, so back() is the mix.
    ASSERT_EQ(c.pass_log->size(), 3u);
    EXPECT_EQ(c.pass_log->back().rows.size(), 16u);
    const raster::PictureData out = read_back(c, mixed);
    for (std::size_t i = 0; i < out.samples.size(); i += 4)
        EXPECT_EQ((std::array{out.samples[i], out.samples[i + 1], out.samples[i + 2],
                              out.samples[i + 3]}),
                  (std::array{0.25f, 0.5f, 0.125f, 0.5f}));
}

TEST_F(GpuCompositorTest, HalvingAveragesOnlyTheTexelsInside) {
    raster::PictureData source{std::vector<float>(5 * 3 * 4), 5, 3, 4};
    for (std::size_t i = 0; i < 15; ++i)
        for (int k = 0; k < 4; ++k) source.samples[i * 4 + k] = float(i);
    const GpuPicture up = upload_picture(c, source);
    // An odd size rounds up, so 5 x 3 becomes 3 x 2 and the last column and row have less to
    // average. The first value is (0 + 1 + 5 + 6) / 4 = 3, the right edge of the first row is (4 +
    // 9) / 2 = 6.5, and the corner is the single texel 14. Counting texels outside as zero would
    // darken these edges.
    const raster::PictureData out = read_back(c, run_pass(c, "fs_half", 3, 2, std::span(&up, 1)));
    // Texel values are their index y * 5 + x.
    const float expected[6] = {3, 5, 6.5f, 10.5f, 12.5f, 14};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out.samples[i * 4], expected[i]) << i;
}

}  // namespace
}  // namespace compositor
