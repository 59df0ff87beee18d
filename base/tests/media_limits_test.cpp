/*
 * Tries default-constructed MediaLimits at and just past the frame and text limits, and checks how
 * each refusal is worded.
 */
#include "base/media_limits.hpp"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(MediaLimits, CheckFrameSize) {
    struct Case {
        std::uint32_t width, height;
        // No kind means that the size is accepted.
        std::optional<MediaErrorKind> kind;
        std::string detail;
    };
    // 16384 x 8544 is 139,984,896 pixels and passes; one line more makes 140,001,280 and fails.
    // 20000 x 20000 breaks both limits and reports the side, so the sides take precedence over the
    // pixel count. A zero side is damage, not a limit.
    const Case cases[] = {
        {0, 1080, MediaErrorKind::Damaged, "a frame has no size"},
        {1920, 0, MediaErrorKind::Damaged, "a frame has no size"},
        {16384, 8544, std::nullopt, ""},
        {16384, 8545, MediaErrorKind::Limit, "16384 x 8545 has too many pixels"},
        {16385, 1, MediaErrorKind::Limit, "16385 x 1 is larger than 16384 px"},
        {20000, 20000, MediaErrorKind::Limit, "20000 x 20000 is larger than 16384 px"},
        {11832, 11832, std::nullopt, ""},
        {11833, 11833, MediaErrorKind::Limit, "11833 x 11833 has too many pixels"},
    };
    const MediaLimits limits;
    for (const auto& c : cases) {
        const auto result = limits.check_frame_size(c.width, c.height);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        if (!c.kind) {
            EXPECT_TRUE(result.has_value());
            continue;
        }
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), *c.kind);
        EXPECT_EQ(result.error().detail(), c.detail);
    }
}

TEST(MediaLimits, CheckTextSize) {
    const MediaLimits limits;
    // 67108864 bytes, or 64 MiB, is itself still allowed.
    EXPECT_TRUE(limits.check_text_size(67108864).has_value());
    EXPECT_TRUE(limits.check_text_size(0).has_value());
    EXPECT_EQ(limits.check_text_size(67108865),
              std::unexpected(MediaError::limit("67108865 bytes is more than 67108864")));
    // The largest 64-bit value must appear in full, as an unsigned number.
    EXPECT_EQ(limits.check_text_size(UINT64_MAX),
              std::unexpected(MediaError::limit("18446744073709551615 bytes is more than 67108864")));
}

}  // namespace
}  // namespace base
