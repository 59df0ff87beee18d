#include "media/tile_index_range.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "media/no_sound_error.hpp"

namespace media {
namespace {

using base::Time;

constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();

TEST(TileIndexRange, CoversTheRangeAndItsEnd) {
    struct Case {
        std::int32_t level;
        Time start, duration;
        TileIndexRange expected;
    };
    const Case cases[] = {
        {0, {5, 2}, {3, 2}, {2, 5}},      // 2.5 s to 4 s: tiles 2, 3 and 4
        {-1, {0, 1}, {1, 1}, {0, 3}},     // half-second tiles, 0 to 1 s
        {2, {-10, 1}, {3, 1}, {0, 0}},    // wholly before 0
        {2, {-10, 1}, {12, 1}, {0, 1}},   // from before 0 into tile 0
        {0, {0, 1}, {0, 1}, {0, 1}},      // an empty range at 0
        {64, {5, 2}, {3, 2}, {2, 5}},     // level 64 is level 0
        {-64, {5, 2}, {3, 2}, {2, 5}},
        {63, {max, 1}, {0, 1}, {1, 2}},   // 2^63 s tiles
        {63, {0, 1}, {1, 1}, {0, 1}},
        {-63, {1, 1}, {0, 1}, {max, max}},  // 2^63 tiles a second saturate
        {-63, {1, 1LL << 62}, {1, 1LL << 62}, {2, 5}},
        {65, {5, 1}, {0, 1}, {2, 3}},     // level 65 is level 1
        {-65, {1, 1}, {0, 1}, {2, 3}},    // level -65 is level -1
        {std::numeric_limits<std::int32_t>::min(), {5, 2}, {3, 2}, {2, 5}},  // -2^31 mod 64 = 0
        {std::numeric_limits<std::int32_t>::max(), {1LL << 40, 1}, {0, 1}, {0, 1}},
        {-20, {max, 1}, {max, 1}, {max, max}},
        {0, {min, 1}, {max, 1}, {0, 0}},  // ends at -1 s
        {0, {min, 1}, {0, 1}, {0, 0}},
        {0, {-1, 2}, {1, 1}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + base::format_time(c.start) + " " +
                     base::format_time(c.duration));
        EXPECT_EQ(tile_index_range(c.level, {c.start, c.duration}), c.expected);
    }
}

TEST(NoSoundError, DisplayText) {
    EXPECT_EQ(no_sound_error().kind(), base::MediaErrorKind::Unsupported);
    EXPECT_EQ(no_sound_error().text(), "not a supported media format: the file has no sound");
}

}  // namespace
}  // namespace media
