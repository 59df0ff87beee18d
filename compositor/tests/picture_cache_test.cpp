/*
 * Drives the picture cache through random and hand-made sequences of get and put, and checks its
 * byte total, its use counter and what it still holds. The random run writes its operations to a
 * file, has a Python model replay them, and compares a text snapshot after every step. The
 * hand-made cases pin eviction of the least recently used entry at small sizes, and the last test
 * shows that a stored picture comes back as the same object.
 */
#include "compositor/picture_cache.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"

namespace compositor {
namespace {

// Keys differ only in their first byte, so i must stay within 0..255 to remain unique.
CacheKey key_of(int i) {
    CacheKey k{};
    k[0] = static_cast<std::uint8_t>(i);
    k[31] = 0xA5;
    return k;
}

// The snapshot is the total, the use counter and then key:size pairs in the cache's own order: a
// total of 60 after 3 uses with key 1 stored reads "60 3 1:60".
std::string state(const PictureCache<int>& cache) {
    std::string s = std::to_string(cache.total()) + " " + std::to_string(cache.uses()) + " ";
    bool first = true;
    for (const auto& [key, size] : cache.entries()) {
        if (!first) s += " ";
        first = false;
        s += std::to_string(key[0]) + ":" + std::to_string(size);
    }
    return s;
}

TEST(PictureCache, AgreesWithAModelOnRandomUse) {
    base::test::ScratchDir dir;
    constexpr std::uint64_t budget = 1000;
    std::mt19937 rng(2024);
    std::ostringstream ops;
    PictureCache<int> cache(budget);
    std::vector<std::string> states;
    for (int step = 0; step < 100000; ++step) {
        const int key = static_cast<int>(rng() % 24);
        if (rng() % 2 == 0) {
            ops << "g " << key << "\n";
            const std::optional<int> got = cache.get(key_of(key));
            if (got) {
                ASSERT_EQ(*got, key);
            }
        } else {
            // One put in eight has a size of 999, 1000 or 1001, just around the budget. The rest
            // lie in 0..399, so entries of no size occur too.
            const std::uint64_t size = rng() % 8 == 0 ? budget + 1 - rng() % 3 : rng() % 400;
            ops << "p " << key << " " << size << "\n";
            cache.put(key_of(key), key, size);
        }
        states.push_back(state(cache));
        ASSERT_LE(cache.total(), budget);
    }
    base::test::write_file(dir / "ops", ops.str());
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA
                                             "/picture_cache_model.py 1000 " +
                                             (dir / "ops").string() + " " + (dir / "model").string());
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream model(dir / "model");
    std::string line;
    for (std::size_t step = 0; step < states.size(); ++step) {
        ASSERT_TRUE(std::getline(model, line));
        // the model writes a trailing space when nothing is stored
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::string ours = states[step];
        while (!ours.empty() && ours.back() == ' ') ours.pop_back();
        ASSERT_EQ(ours, line) << "after step " << step;
    }
}

TEST(PictureCache, HundredByteCases) {
    PictureCache<int> cache(100);
    EXPECT_FALSE(cache.get(key_of(1)));
    EXPECT_EQ(cache.uses(), 1u) << "a look-up in an empty cache still counts";

    cache.put(key_of(1), 1, 60);  // A
    cache.put(key_of(2), 2, 30);  // B
    EXPECT_EQ(cache.get(key_of(1)), 1);
    // 60 + 30 + 40 is 130, and dropping B leaves exactly 100. The get just before made A the more
    // recent of the two.
    cache.put(key_of(3), 3, 40);  // C evicts B, the least recently used
    EXPECT_FALSE(cache.get(key_of(2)));
    EXPECT_EQ(cache.total(), 100u);
    EXPECT_EQ(cache.size(), 2u);

    const std::uint64_t uses = cache.uses();
    cache.put(key_of(4), 4, 101);  // too large: nothing changes
    EXPECT_EQ(cache.uses(), uses);
    EXPECT_EQ(cache.total(), 100u);
    EXPECT_EQ(cache.size(), 2u);

    // The old size is taken off before the new one counts: 100 - 60 + 20 is 60.
    cache.put(key_of(1), 11, 20);  // a smaller value under a stored key
    EXPECT_EQ(cache.total(), 60u);
    EXPECT_EQ(cache.size(), 2u);

    cache.put(key_of(5), 5, 100);  // exactly the budget: keeps it alone
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.get(key_of(5)), 5);
}

TEST(PictureCache, HandsOutSharedPictures) {
    PictureCache<PlacedPicture> cache(PictureCache<PlacedPicture>::renderer_budget);
    const raster::PictureHandle p = raster::Picture::filled(4, 2, {1, 0, 0, 1});
    cache.put(key_of(1), {p, {3, 4}, 2}, picture_bytes(*p));
    // Eight pixels of four floats take 16 bytes each, 128 in all.
    EXPECT_EQ(cache.total(), 128u);
    const std::optional<PlacedPicture> got = cache.get(key_of(1));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->picture.get(), p.get());
    EXPECT_EQ(got->origin, (raster::Point2d{3, 4}));
    EXPECT_EQ(got->scale, 2);
}

}  // namespace
}  // namespace compositor
