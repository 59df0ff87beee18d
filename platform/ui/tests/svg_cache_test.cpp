// The window's cache of drawn SVG pictures: bounded by the bytes of their pixels, the least
// recently used leaving first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "svg_cache.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

std::shared_ptr<const Image> picture(std::uint32_t side) {
    return std::make_shared<const Image>(side, side, std::vector<std::uint8_t>(std::size_t(side) * side * 4));
}

TEST(SvgCache, StaysWithinItsBudgetAndDropsTheLeastRecentlyUsed) {
    SvgCache cache(3 * (64 * 64 * 4 + 64));  // room for three 64 px pictures
    for (std::uint32_t i = 0; i < 3; ++i) cache.insert({"icons/a.svg", 64, i}, picture(64));
    std::shared_ptr<const Image> found;
    ASSERT_TRUE(cache.find({"icons/a.svg", 64, 0}, found));  // now the most recent
    cache.insert({"icons/b.svg", 64, 64}, picture(64));
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_TRUE(cache.find({"icons/a.svg", 64, 0}, found));
    EXPECT_FALSE(cache.find({"icons/a.svg", 64, 1}, found));  // the oldest went
    EXPECT_TRUE(cache.find({"icons/a.svg", 64, 2}, found));
    // A missing asset is remembered as no picture.
    cache.insert({"icons/none.svg", 16, 16}, nullptr);
    ASSERT_TRUE(cache.find({"icons/none.svg", 16, 16}, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_LE(cache.bytes(), 3u * (64 * 64 * 4 + 64));
    // One larger than the whole budget is never kept.
    cache.insert({"icons/huge.svg", 512, 512}, picture(512));
    EXPECT_FALSE(cache.find({"icons/huge.svg", 512, 512}, found));
}

TEST(SvgCache, AWindowDrawingEverySizeKeepsToTheBudget) {
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10'/></svg>";
    TestApp app(0, std::make_unique<MemoryAssets>(std::map<std::string, Bytes, std::less<>>{
                       {"icons/box.svg", Bytes(svg.begin(), svg.end())}}));
    TestWindow window = testing::open_tree(app, {100, 100}, [](Window&, App&) -> AnyElement { return div(); });
    std::uint64_t largest = 0;
    for (std::uint32_t side = 100; side < 400; ++side) {
        ASSERT_TRUE(window.window().svg_raster(app.app(), "icons/box.svg", side, side));
        largest = std::max(largest, window.window().svg_cache_bytes());
    }
    EXPECT_LE(largest, Window::svg_cache_budget);
    EXPECT_GT(largest, Window::svg_cache_budget / 2);
}

}  // namespace
}  // namespace platform::ui
