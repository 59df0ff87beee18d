/*
 * Checks the byte-limited cache on its own, then several media caches sharing one memory ceiling.
 * An entry carries a cost in bytes, and inserting or lowering the limit gives back the values
 * pushed out, oldest use first. A MediaCache commits its budgets to the ceiling while it lives;
 * when the commitments exceed the limit, each part is scaled down in proportion.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/cache/byte_lru.hpp"
#include "media/cache/media_cache.hpp"
#include "media/cache/memory_ceiling.hpp"

namespace media {
namespace {

using Lru = ByteLru<int, std::string>;

TEST(ByteLru, EvictsTheLeastRecentlyUsedFirst) {
    Lru lru(30);
    lru.insert(1, "a", 10);
    lru.insert(2, "b", 10);
    lru.insert(3, "c", 10);
    // This read makes 1 the most recent, so 2 is the oldest when the fourth entry needs room.
    EXPECT_EQ(lru.get(1), "a");
    EXPECT_EQ(lru.get(9), std::nullopt);  // a miss is a use too, but of nothing
    const auto evicted = lru.insert(4, "d", 10);
    EXPECT_EQ(evicted, std::vector<std::string>{"b"});
    EXPECT_EQ(lru.get(2), std::nullopt);
    EXPECT_EQ(lru.get(1), "a");
    EXPECT_EQ(lru.total(), 30u);
    // Only the two reads of key 1 found something; the misses on 9 and 2 are not counted.
    EXPECT_EQ(lru.hits(), 2u);
}

TEST(ByteLru, ReplacingAKeyChargesOnlyTheNewCost) {
    Lru lru(30);
    lru.insert(1, "a", 10);
    lru.insert(2, "b", 15);
    // Counting the old value as well would give 10 + 15 + 15 = 40 and push out "b". The replaced
    // value is returned like an evicted one.
    const auto evicted = lru.insert(1, "A", 15);  // fits once the old "a" is gone
    EXPECT_EQ(evicted, std::vector<std::string>{"a"});
    EXPECT_EQ(lru.total(), 30u);
    EXPECT_EQ(lru.size(), 2u);
    EXPECT_EQ(lru.get(1), "A");
}

TEST(ByteLru, AValueAboveTheLimitIsNotStoredButStillReplaces) {
    Lru lru(30);
    lru.insert(1, "a", 10);
    lru.insert(2, "b", 10);
    // The cost of 31 can never fit in 30, so making room would be pointless; the old value still
    // goes, since it is out of date.
    const auto evicted = lru.insert(1, "huge", 31);
    EXPECT_EQ(evicted, std::vector<std::string>{"a"});
    EXPECT_EQ(lru.get(1), std::nullopt);
    EXPECT_EQ(lru.get(2), "b");  // nothing else evicted
    EXPECT_EQ(lru.total(), 10u);
}

TEST(ByteLru, LimitsShrinkAndRestoreWithinTheBudget) {
    Lru lru(40);
    for (int k = 0; k < 4; ++k) lru.insert(k, std::to_string(k), 10);
    // After two evictions 20 bytes remain, still above 15, so a third entry has to go.
    EXPECT_EQ(lru.set_limit(15), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(lru.total(), 10u);
    EXPECT_EQ(lru.insert(5, "5", 20).size(), 0u);  // above the held limit: not stored
    EXPECT_EQ(lru.get(5), std::nullopt);
    lru.set_limit(1000);
    EXPECT_EQ(lru.limit(), 40u);  // never above the budget
    lru.insert(5, "5", 30);
    EXPECT_EQ(lru.total(), 40u);
}

TEST(ByteLru, RemovesByKey) {
    Lru lru(100);
    for (int k = 0; k < 6; ++k) lru.insert(k, std::to_string(k), 10);
    EXPECT_EQ(lru.remove_if([](int k) { return k % 2 == 0; }).size(), 3u);
    EXPECT_EQ(lru.total(), 30u);
    EXPECT_EQ(lru.get(2), std::nullopt);
    EXPECT_EQ(lru.get(3), "3");
    lru.clear();
    EXPECT_EQ(lru.total(), 0u);
    EXPECT_EQ(lru.size(), 0u);
}

CacheBudgets small_budgets() {
    // The three budgets add up to 10000, the limit of the ceilings used below, so one such cache
    // fits exactly.
    return CacheBudgets{1000, 4000, 5000};
}

TEST(MemoryCeiling, CachesShareItsLimitInProportionToTheirBudgets) {
    const auto ceiling = std::make_shared<MemoryCeiling>(10000);
    const auto first = MediaCache::create(small_budgets(), {ceiling});
    EXPECT_EQ(ceiling->committed(), 10000u);
    EXPECT_EQ(first->frames().limit(), 1000u);
    EXPECT_EQ(first->rendered_clips().limit(), 5000u);
    {
        // Another 10000 is committed against a limit of 10000, so every budget is halved: 1000
        // becomes 500 and 3000 becomes 1500.
        const auto second = MediaCache::create(CacheBudgets{3000, 4000, 3000}, {ceiling});
        EXPECT_EQ(ceiling->committed(), 20000u);
        EXPECT_EQ(first->frames().limit(), 500u);
        EXPECT_EQ(first->rendered_clips().limit(), 2500u);
        EXPECT_EQ(second->frames().limit(), 1500u);
    }
    EXPECT_EQ(ceiling->committed(), 10000u);
    EXPECT_EQ(first->frames().limit(), 1000u);  // the closed project's share comes back
}

TEST(MemoryCeiling, OpeningAnotherCacheEvictsDownToTheNewShare) {
    const auto ceiling = std::make_shared<MemoryCeiling>(10000);
    const auto first = MediaCache::create(small_budgets(), {ceiling});
    for (std::uint64_t k = 0; k < 5; ++k) {
        // 250 floats of 4 bytes cost 1000, so five clips fill the budget of 5000.
        auto clip =
            std::make_shared<const AudioBuffer>(AudioBuffer{{std::vector<float>(250)}, 48000});
        first->rendered_clips().insert(k, clip, clip->cost());
    }
    EXPECT_EQ(first->rendered_clips().total(), 5000u);
    // Creating it halves the share to 2500, which holds two whole clips, those with keys 3 and 4.
    const auto second = MediaCache::create(small_budgets(), {ceiling});
    EXPECT_EQ(first->rendered_clips().total(), 2000u);  // within 2500, oldest gone first
    EXPECT_EQ(first->rendered_clips().get(0), std::nullopt);
    EXPECT_NE(first->rendered_clips().get(4), std::nullopt);
}

TEST(MemoryCeiling, TheProcessCeilingKeepsOneEditorCacheWhole) {
    EXPECT_EQ(MemoryCeiling::default_limit,
              CacheBudgets{}.frames + CacheBudgets{}.sound + CacheBudgets{}.rendered_clips);
    const auto cache = MediaCache::create(CacheBudgets{});
    // 768 MiB, the full budget, which holds as long as no other living cache is committed to the
    // same ceiling.
    EXPECT_EQ(cache->frames().limit(), 805306368u);
}

}  // namespace
}  // namespace media

namespace media {
namespace {

TEST(ByteLru, ErasesOneKey) {
    ByteLru<int, std::string> lru(100);
    lru.insert(1, "a", 10);
    lru.insert(2, "b", 20);
    // Erasing hands the value back, and a second try finds nothing and leaves the total alone.
    EXPECT_EQ(lru.erase(2), "b");
    EXPECT_EQ(lru.erase(2), std::nullopt);
    EXPECT_EQ(lru.total(), 10u);
    lru.insert(3, "c", 90);  // the erased entry's stamp is gone from the order too
    EXPECT_EQ(lru.size(), 2u);
}

}  // namespace
}  // namespace media
