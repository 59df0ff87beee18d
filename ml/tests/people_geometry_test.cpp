#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ml/people/log_limit.hpp"
#include "ml/people/mask_geometry.hpp"
#include "ml/people/people_masks.hpp"

namespace ml::people {
namespace {

TEST(PeopleGeometry, ModelInputSizes) {
    struct Case {
        std::uint64_t w, h;
        ModelInputSize size;
    };
    const Case cases[] = {
        {1920, 1080, {512, 288}}, {1000, 1000, {512, 512}}, {100, 10, {512, 64}},
        {10, 1000, {32, 512}},    {1, 1, {512, 512}},       {30000, 1, {512, 32}},
        {513, 100, {512, 128}},   {512, 17, {512, 32}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model_input_size(c.w, c.h), c.size) << c.w << " x " << c.h;
}

TEST(PeopleGeometry, InputIsNormalisedRgbPlanes) {
    // 2 x 1 picture: red then blue, sampled at the same size and at double width.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    std::vector<float> same(3 * 2);
    fill_model_input(rgba, 2, 1, {2, 1}, same);
    EXPECT_EQ(same, (std::vector<float>{1, -1, -1, -1, -1, 1}));
    std::vector<float> wide(3 * 4);
    fill_model_input(rgba, 2, 1, {4, 1}, wide);
    // red plane: centres at -0.25, 0.25, 0.75, 1.25 of the source, held to 0..1
    EXPECT_EQ(wide[0], 1);
    EXPECT_FLOAT_EQ(wide[1], 0.5f);
    EXPECT_FLOAT_EQ(wide[2], -0.5f);
    EXPECT_EQ(wide[3], -1);
}

TEST(PeopleGeometry, ResizedMaskBytes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        std::uint8_t byte;
    };
    const Case cases[] = {{0, 0},   {1, 255}, {0.5f, 128}, {-2, 0},     {7, 255},
                          {nan, 0}, {inf, 0}, {-inf, 0},   {0.001f, 0}, {0.003f, 1}};
    for (const Case& c : cases) {
        const float map[] = {c.value};
        EXPECT_EQ(resize_segmentation_mask(map, 1, 1, 3, 2), std::vector<std::uint8_t>(6, c.byte))
            << c.value;
    }
    // 2 x 1 map doubled: the outer pixels keep their values, the inner ones blend a quarter.
    const float map[] = {0, 1};
    EXPECT_EQ(resize_segmentation_mask(map, 2, 1, 4, 1),
              (std::vector<std::uint8_t>{0, 64, 191, 255}));
}

TEST(PeopleLogLimit, OnceAMinutePerText) {
    LogLimit limit;
    const LogLimit::Clock::time_point t0{};
    using std::chrono::seconds;
    EXPECT_TRUE(limit.allow("a", t0));
    EXPECT_FALSE(limit.allow("a", t0 + seconds(1)));
    EXPECT_TRUE(limit.allow("b", t0 + seconds(1)));
    EXPECT_FALSE(limit.allow("a", t0 + seconds(59)));
    EXPECT_TRUE(limit.allow("a", t0 + seconds(60)));
    EXPECT_FALSE(limit.allow("a", t0 + seconds(119)));
    EXPECT_TRUE(limit.allow("a", t0 + seconds(120)));
    // many distinct texts: each is still held back within its minute
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(limit.allow(std::to_string(i), t0 + seconds(130)));
    EXPECT_FALSE(limit.allow("7", t0 + seconds(131)));
    EXPECT_FALSE(limit.allow("a", t0 + seconds(131)));
}

TEST(PeopleMaskCache, EvictsLeastRecentlyUsedPastTheBudget) {
    const auto mask_of = [](std::uint64_t side) {
        return std::make_shared<const canvas::render::SegmentationMask>(
            canvas::render::SegmentationMask{std::vector<std::uint8_t>(side * side), side, side});
    };
    const auto key = [](std::uint64_t media) {
        return canvas::render::MaskCacheKey{media, 0, 4096, 4096, {}};
    };
    MaskCache cache(kMaskCacheBudget);
    // 4096 x 4096 masks: 16 MiB each, 16 of them fill the budget
    for (std::uint64_t m = 0; m < 16; ++m) cache.insert(key(m), mask_of(4096), 4096 * 4096);
    EXPECT_EQ(cache.total(), kMaskCacheBudget);
    ASSERT_TRUE(cache.get(key(0)));  // 0 is now the most recent
    cache.insert(key(16), mask_of(4096), 4096 * 4096);
    EXPECT_FALSE(cache.get(key(1)));
    EXPECT_TRUE(cache.get(key(0)));
    const auto entries = cache.entries();
    ASSERT_EQ(entries.size(), 16u);
    EXPECT_EQ(entries.front().first.media, 2u);
    // the same key again replaces its entry and charges it once
    cache.insert(key(16), mask_of(4096), 4096 * 4096);
    EXPECT_EQ(cache.total(), kMaskCacheBudget);
}

}  // namespace
}  // namespace ml::people
