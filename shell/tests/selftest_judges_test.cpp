#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/selftest/fixture.hpp"
#include "shell/selftest/timeline_checks.hpp"

namespace shell::selftest {
namespace {

using base::Time;

// nullopt: the judge passes; else its exact message.
void expect_outcome(const CheckResult& result, const std::optional<std::string>& message,
                    const char* row) {
    if (!message) {
        EXPECT_TRUE(result) << row << ": " << result.error();
    } else {
        ASSERT_FALSE(result) << row;
        EXPECT_EQ(result.error(), *message) << row;
    }
}

TEST(SelfTestJudges, TimelineRows) {
    const struct {
        const char* row;
        CheckResult result;
        std::optional<std::string> message;
    } rows[] = {
        {"cut made one clip", judge_cut(1, 4, 5), std::nullopt},
        {"cut made no clip", judge_cut(0, 4, 4), "the cut did not make two clips"},
        {"cut made two clips", judge_cut(2, 4, 6), "the cut did not make two clips"},
        {"cut left the count", judge_cut(1, 4, 4), "the cut did not make two clips"},
        {"ripple shortened", judge_ripple(Time{24, 1}, Time{21, 1}), std::nullopt},
        {"ripple kept the end", judge_ripple(Time{24, 1}, Time{24, 1}),
         "ripple delete left the length at Time { num: 24, den: 1 }"},
        {"insert pushed", judge_end(Time{26, 1}, Time{26, 1}, "insert did not push the rest along"),
         std::nullopt},
        {"insert overwrote",
         judge_end(Time{24, 1}, Time{26, 1}, "insert did not push the rest along"),
         "insert did not push the rest along"},
        {"double speed 10 s", judge_double_speed(20.0, Time{10, 1}), std::nullopt},
        {"double speed 10.04 s", judge_double_speed(20.0, Time{251, 25}), std::nullopt},
        {"double speed 10.05 s", judge_double_speed(20.0, Time{201, 20}),
         "double speed gave Time { num: 201, den: 20 }"},
        {"double speed gone", judge_double_speed(20.0, Time{0, 1}),
         "double speed gave Time { num: 0, den: 1 }"},
    };
    for (const auto& row : rows) expect_outcome(row.result, row.message, row.row);
}

TEST(SelfTestJudges, TimeDebugFormShowsBothFields) {
    EXPECT_EQ(time_debug(Time{21, 1}), "Time { num: 21, den: 1 }");
    EXPECT_EQ(time_debug(Time::normalize(-36, 5)), "Time { num: -36, den: 5 }");
}

}  // namespace
}  // namespace shell::selftest
