// The timeline's tile pictures and the start of thumbnail tasks.

#include <gtest/gtest.h>

#include "timeline_scene.hpp"
#include "vantor_app/editor/state/timeline/tile_images.hpp"

namespace vantor_app::editor::timeline {
namespace {

using namespace std::chrono_literals;

// One row of two pixels at four bytes each needs exactly the 8 bytes given, so this is the
// smallest whole picture the tests can alter into a broken one.
media::FrameCache::Frame tiny_frame() {
    return std::make_shared<const media::VideoFrame>(
        *media::VideoFrame::from_bgra8(2, 1, std::vector<std::uint8_t>(8, 200)));
}

TEST(TimelineTileImages, AViewOf5000TilesMakesNoImageOnItsSecondFrame) {
    media::FrameCache cache(1 << 30);
    // The cache key has the tile number second, while TileImages::get takes it last; both loops
    // must name the same tiles or every lookup misses.
    for (std::int64_t i = 0; i < 5000; ++i) cache.insert({1, i, 0}, tiny_frame());
    TileImages images;
    for (int frame = 0; frame < 2; ++frame) {
        for (std::int64_t i = 0; i < 5000; ++i) ASSERT_TRUE(images.get(cache, 1, 0, i));
        images.end_render();
    }
    // The count covers both rounds: 5000 instead of 10000 proves that the second round reused the
    // images of the first.
    EXPECT_EQ(images.made(), 5000u);
    EXPECT_EQ(images.size(), 5000u);

    // A render that draws ten of them drops the rest, being over the bound.
    for (std::int64_t i = 0; i < 10; ++i) images.get(cache, 1, 0, i);
    images.end_render();
    // What stays is tiles 0 to 9, the ones asked for since the previous end_render.
    EXPECT_EQ(images.size(), 10u);

    // Under the bound nothing is dropped.
    for (std::int64_t i = 100; i < 200; ++i) images.get(cache, 1, 0, i);
    images.end_render();
    // No tile was asked for before this second call, so dropping undrawn images regardless of the
    // bound would leave 0 here and not 10 + 100 = 110.
    images.end_render();
    EXPECT_EQ(images.size(), 110u);
}

TEST(TimelineTileImages, FramesThatAreNoWholePictureAreMissing) {
    media::FrameCache cache;
    media::VideoFrame short_rows = *tiny_frame();
    // Five rows of two pixels need 40 bytes and the frame holds 8, so making an image from it
    // would read past its end.
    short_rows.height = 5;  // more rows than its bytes hold
    cache.insert({1, 0, 0}, std::make_shared<const media::VideoFrame>(short_rows));
    media::VideoFrame two_plane = *tiny_frame();
    two_plane.layout = media::PlaneLayout::BiPlanar420;
    cache.insert({1, 1, 0}, std::make_shared<const media::VideoFrame>(two_plane));
    TileImages images;
    EXPECT_FALSE(images.get(cache, 1, 0, 0));
    EXPECT_FALSE(images.get(cache, 1, 0, 1));
    // Tile 2 was never cached; a plain miss and an unusable frame give the caller the same empty
    // answer.
    EXPECT_FALSE(images.get(cache, 1, 0, 2));
    EXPECT_EQ(images.made(), 0u);
}

TEST(TimelineTileImages, ThumbnailTasksStartByTheRules) {
    const Clock::time_point t0{};
    const auto requests = [] {
        return std::vector<ThumbnailRequest>{{"/a.mp4", 1, 0, {4, 5}}, {"/b.mp4", 2, 3, {0}}};
    };
    const struct {
        const char* name;
        bool running;
        Clock::duration since_record;
        std::size_t started;
        bool record_kept;
    } cases[] = {
        {"nothing new while a task runs", true, 60s, 0, true},
        {"a fruitless pair waits", false, 9999ms, 1, true},
        {"for 10 s", false, 10s, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only media 1 with 0 has a record, so the wait can hold back the first request but not
        // the one for media 2.
        RecentRequests recent{{{1, 0}, t0}};
        const auto started =
            thumbnails_to_start(requests(), c.running, recent, t0 + c.since_record);
        EXPECT_EQ(started.size(), c.started);
        if (c.started == 1) {
            EXPECT_EQ(started[0].media, 2u);
        }
        // In the 10 s case the pair has just been started and still has no record: the old one is
        // removed and starting does not write a new one.
        EXPECT_EQ(recent.contains({1, 0}), c.record_kept);
    }
    RecentRequests recent;
    EXPECT_TRUE(thumbnails_to_start({}, false, recent, t0).empty());
}

TEST(TimelineTileImages, AFruitfulPairAsksOnlyForMissingTiles) {
    testing::Scene s;
    s.clip(testing::v1, 10, {}, testing::secs(5));
    s.tiles.all_tiles = false;
    // The clip needs tiles 0 to 4. With 0 and 2 cached, a single request carries the gaps 1, 3 and
    // 4 in rising order.
    s.tiles.cached = {{testing::video_media, 0, 0}, {testing::video_media, 0, 2}};
    const TimelineFrame f = s.build();
    ASSERT_EQ(f.rows_layer->thumbnail_requests.size(), 1u);
    EXPECT_EQ(f.rows_layer->thumbnail_requests[0].tiles, (std::vector<std::int64_t>{1, 3, 4}));
}

}  // namespace
}  // namespace vantor_app::editor::timeline
