// Readers prepared on a hint before their first request: the request answers from the prepared
// reader, what it answers is what an unprepared cache answers, and only so many prepared readers
// wait for their first request at once.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/testing/scratch_dir.hpp"
#include "fixtures.hpp"
#include "media/cache/media_cache.hpp"

namespace media {
namespace {

using testing::ffmpeg_fixture;

constexpr std::optional<FrameRate> pal = FrameRate{25, 1};

// 2 s of 320 x 240 test pattern at 25 frames a second, a key frame every 10.
std::filesystem::path pattern_clip() {
    return ffmpeg_fixture("prepare-pattern.mp4",
                          "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -pix_fmt yuv420p "
                          "-c:v libx264 -g 10");
}

std::shared_ptr<MediaCache> cache_of(SourceMap sources) {
    auto cache = MediaCache::create(CacheBudgets{0, 1 << 20, 1 << 20},
                                    {std::make_shared<MemoryCeiling>(1ULL << 40)});
    cache->set_sources(std::move(sources));
    return cache;
}

// Waits (at most a minute, against a hang) until `count` readers are open; open_readers waits
// for a preparation running.
bool wait_for_open_readers(MediaCache& cache, std::size_t count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (cache.open_readers() < count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The file is gone before the first request: only the prepared reader can answer it and the
// frames after it, and they are what a cache never hinted answers, whether the request is for
// the prepared time or another.
TEST(MediaCachePrepare, TheRequestAnswersFromThePreparedReader) {
    struct Case {
        double prepared;
        std::vector<double> requested;
    };
    const Case cases[] = {
        {1.3, {1.3, 1.34, 1.38, 1.42}},  // from a frame between key frames on
        {0.0, {0.0, 0.04}},
        {1.3, {1.31, 0.2}},  // within the prepared frame, then a seek back
        {5.0, {5.0, 1.96}},  // past the end: the last frame
    };
    const auto reference = cache_of({{7, pattern_clip()}});
    for (const Case& c : cases) {
        const base::test::ScratchDir dir;
        const auto copy = dir / "copy.mp4";
        std::filesystem::copy_file(pattern_clip(), copy);
        const auto cache = cache_of({{7, copy}});
        cache->prepare_video(7, pal, 160, c.prepared);
        ASSERT_TRUE(wait_for_open_readers(*cache, 1)) << c.prepared;
        std::filesystem::remove(copy);
        for (const double s : c.requested) {
            const auto answered = cache->video_frame(7, pal, 160, s, FrameUse::Once);
            const auto expected = reference->video_frame(7, pal, 160, s, FrameUse::Once);
            ASSERT_TRUE(answered && expected) << c.prepared << " then " << s;
            EXPECT_EQ(answered->data()->samples, expected->data()->samples)
                << c.prepared << " then " << s;
        }
    }
}

// Hints for a reader that is open, for non-finite times and for an item without a file prepare
// nothing; a hint waiting is dropped with drop_preparations, one running is waited for.
TEST(MediaCachePrepare, HintsThatPrepareNothing) {
    const auto cache = cache_of({{7, pattern_clip()}, {8, "/no/such/file.mp4"}});
    cache->prepare_video(7, pal, 160, std::numeric_limits<double>::quiet_NaN());
    cache->prepare_video(8, pal, 160, 0.0);
    cache->prepare_video(99, pal, 160, 0.0);
    cache->drop_preparations();
    ASSERT_TRUE(cache->video_frame(7, pal, 160, 0.0));  // opens item 7
    ASSERT_TRUE(cache->video_frame(7, pal, 160, 0.04));
    cache->prepare_video(7, pal, 160, 1.5);  // left alone: it is open
    cache->drop_preparations();
    EXPECT_EQ(cache->open_readers(), 1u);
    const auto next = cache->video_frame(7, pal, 160, 0.08, FrameUse::Once);
    const auto expected = cache_of({{7, pattern_clip()}})->video_frame(7, pal, 160, 0.08);
    ASSERT_TRUE(next && expected);
    EXPECT_EQ(next->data()->samples, expected->data()->samples);

    for (int round = 0; round < 10; ++round) {
        const auto dropped = cache_of({{7, pattern_clip()}});
        dropped->prepare_video(7, pal, 160, 1.0);
        dropped->drop_preparations();
        dropped->close_idle_readers(std::chrono::steady_clock::duration::zero());
        EXPECT_EQ(dropped->open_readers(), 0u) << "a preparation left its reader open";
    }
}

// At most prepared_readers_most prepared readers wait for their first request; once one is
// requested, another may be prepared. Prepared readers close at rest only when all do.
TEST(MediaCachePrepare, OnlySoManyPreparedReadersWait) {
    SourceMap sources;
    for (MediaId id = 1; id <= prepared_readers_most + 1; ++id) sources.emplace(id, pattern_clip());
    const auto cache = cache_of(sources);
    for (MediaId id = 1; id <= prepared_readers_most; ++id) {
        cache->prepare_video(id, pal, 160, 0.5);
        ASSERT_TRUE(wait_for_open_readers(*cache, id));
    }
    const MediaId last = prepared_readers_most + 1;
    cache->prepare_video(last, pal, 160, 0.5);
    cache->drop_preparations();
    EXPECT_EQ(cache->open_readers(), prepared_readers_most);
    EXPECT_EQ(cache->close_idle_readers(std::chrono::nanoseconds(1)), 0u) << "still to be asked for";

    ASSERT_TRUE(cache->video_frame(1, pal, 160, 0.5));
    cache->prepare_video(last, pal, 160, 0.5);
    ASSERT_TRUE(wait_for_open_readers(*cache, prepared_readers_most + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(cache->close_idle_readers(std::chrono::milliseconds(1)), 1u) << "the requested one";
    EXPECT_EQ(cache->close_idle_readers(std::chrono::steady_clock::duration::zero()),
              prepared_readers_most);
}

}  // namespace
}  // namespace media
