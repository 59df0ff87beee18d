/*
 * Checks the conversions between seconds, exact fractions and text that the assistant's tools use
 * for times. Incoming seconds are rounded to whole milliseconds and refused outside 0 to two days,
 * while outgoing times become clock texts or rounded JSON numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/json_write.hpp"
#include "vantor_app/ai/tool_time.hpp"

namespace vantor_app::ai {
namespace {

using base::Time;

TEST(ToolTime, SecondsBecomeWholeMillisecondsWithinTwoDays) {
    struct Case {
        double seconds;
        std::optional<Time> time;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Halves round up: 0.0005 gives 1 ms, 0.00049 gives 0, and 0.0015 gives 2 ms, stored as 1/500.
    // The limit of 172800 s itself is allowed, one millisecond more is not. Negative zero counts
    // as 0, but -0.001 is refused, as are NaN and infinity.
    const Case cases[] = {
        {0.0015, Time{1, 500}},         {172800, Time{172800, 1}},  {172800.001, std::nullopt},
        {-0.0, Time{0, 1}},             {2.5, Time{5, 2}},          {0.0005, Time{1, 1000}},
        {0.00049, Time{0, 1}},          {-0.001, std::nullopt},     {inf, std::nullopt},
        {-inf, std::nullopt},           {std::nan(""), std::nullopt}, {1e300, std::nullopt},
        {1.2344999, Time{617, 500}},
    };
    for (const Case& c : cases) {
        const auto got = seconds_to_tool_time(c.seconds);
        if (c.time) {
            ASSERT_TRUE(got) << c.seconds;
            // Numerator and denominator are compared as stored, so the result must be in lowest
            // terms: 1234 ms has to come out as 617/500.
            EXPECT_EQ(got->num, c.time->num) << c.seconds;
            EXPECT_EQ(got->den, c.time->den) << c.seconds;
        } else {
            ASSERT_FALSE(got) << c.seconds;
            EXPECT_EQ(got.error().code, shell::ai::ToolErrorCode::InvalidArguments);
            EXPECT_EQ(got.error().message, "Times are seconds from 0.");
        }
    }
}

TEST(ToolTime, ClockTexts) {
    // Parts of a second are cut off, so 3599.9 s is still 59:59, and negative times show 0:00.
    // Hours appear from 3600 s on, and only then are minutes padded to two digits. The largest
    // int64 must get through without overflow.
    const std::pair<Time, std::string_view> cases[] = {
        {Time{35999, 10}, "59:59"},   {Time{3600, 1}, "1:00:00"},
        {Time{-5, 1}, "0:00"},        {Time{5, 1}, "0:05"},
        {Time{760, 1}, "12:40"},      {Time{3723, 1}, "1:02:03"},
        {Time{172800, 1}, "48:00:00"}, {Time{std::numeric_limits<int64_t>::max(), 1}, "2562047788015215:30:07"},
        {Time{1, 3}, "0:00"},         {Time{3720, 1}, "1:02:00"},
        {Time{3599, 1}, "59:59"},     {Time{-1, 2}, "0:00"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(clock_text(t), text) << base::format_time(t);
}

TEST(ToolTime, AnswerSecondsAreRoundedToTheMillisecond) {
    EXPECT_EQ(base::write_json(seconds_json(Time{1, 3})), "0.333");
    EXPECT_EQ(base::write_json(seconds_json(Time{2, 1})), "2.0");
    EXPECT_EQ(base::write_json(seconds_json(Time{1001, 30000})), "0.033");
    // Multiplying this value by 1000 in 64-bit integers would overflow; the answer has to be the
    // nearest double.
    EXPECT_EQ(base::write_json(seconds_json(Time{std::numeric_limits<int64_t>::max(), 1})),
              "9.223372036854776e18");
}

}  // namespace
}  // namespace vantor_app::ai
