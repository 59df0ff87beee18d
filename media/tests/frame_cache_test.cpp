#include "media/frame_cache.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace media {
namespace {

FrameCache::Frame frame_of(std::size_t bytes) {
    auto f = std::make_shared<VideoFrame>();
    f->planes.push_back({std::make_shared<const std::vector<std::uint8_t>>(bytes), 4});
    return f;
}

FrameKey key(std::int64_t index) {
    return FrameKey{7, index, 0};
}

TEST(FrameCache, EvictsTheLeastRecentlyUsed) {
    FrameCache cache(300);
    const auto a = frame_of(100), b = frame_of(100), c = frame_of(100);
    EXPECT_TRUE(cache.insert(key(1), a).empty());
    EXPECT_TRUE(cache.insert(key(2), b).empty());
    EXPECT_TRUE(cache.insert(key(3), c).empty());
    EXPECT_EQ(cache.get(key(1)), a);
    const auto left = cache.insert(key(4), frame_of(100));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], b) << "A was used after B";
    EXPECT_EQ(cache.get(key(2)), nullptr);
    EXPECT_EQ(cache.get(key(1)), a);
    EXPECT_EQ(cache.total(), 300u);
}

TEST(FrameCache, RoomForTwoEvictsOnlyOne) {
    FrameCache cache(200);
    cache.insert(key(1), frame_of(100));
    cache.insert(key(2), frame_of(100));
    EXPECT_EQ(cache.insert(key(3), frame_of(100)).size(), 1u);
    EXPECT_NE(cache.get(key(2)), nullptr);
    EXPECT_NE(cache.get(key(3)), nullptr);
}

TEST(FrameCache, ReplacingAKeyIsNotCountedTwice) {
    FrameCache cache(200);
    const auto old = frame_of(150);
    cache.insert(key(1), old);
    const auto left = cache.insert(key(1), frame_of(180));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], old);
    EXPECT_EQ(cache.total(), 180u);
}

TEST(FrameCache, FramesAboveTheBudgetAreNotStoredButStillReplace) {
    FrameCache cache(200);
    const auto small = frame_of(50), other = frame_of(50);
    cache.insert(key(1), small);
    cache.insert(key(2), other);
    const auto left = cache.insert(key(1), frame_of(201));
    EXPECT_EQ(left.size(), 2u) << "the old entry and the refused frame";
    EXPECT_EQ(cache.get(key(1)), nullptr);
    EXPECT_EQ(cache.get(key(2)), other) << "nothing else was evicted";
    EXPECT_EQ(cache.total(), 50u);
}

TEST(FrameCache, KeysDifferInEveryField) {
    FrameCache cache;
    const auto f = frame_of(4);
    cache.insert(FrameKey{1, 2, 3}, f);
    EXPECT_EQ(cache.get(FrameKey{1, 2, 3}), f);
    EXPECT_EQ(cache.get(FrameKey{2, 2, 3}), nullptr);
    EXPECT_EQ(cache.get(FrameKey{1, 3, 3}), nullptr);
    EXPECT_EQ(cache.get(FrameKey{1, 2, 4}), nullptr);
    EXPECT_EQ(cache.get(FrameKey{}), nullptr) << "lookups on misses are harmless";
}

TEST(FrameCache, ThumbnailBox) {
    EXPECT_EQ(FrameCache().thumbnail_width(), 224u);
    EXPECT_EQ(FrameCache().thumbnail_height(), 56u);
    EXPECT_EQ(FrameCache(1, 1u << 30).thumbnail_width(), 4294967295u);
}

TEST(FrameCache, SharedBetweenThreads) {
    FrameCache cache(64 * 100);
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) cache.insert(key(i % 300), frame_of(100));
    });
    for (int i = 0; i < 2000; ++i) cache.get(key(i % 300));
    writer.join();
    EXPECT_LE(cache.total(), 6400u);
}

}  // namespace
}  // namespace media
