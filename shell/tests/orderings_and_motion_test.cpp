/*
 * Checks the order of search results and the choice between the user's and the desktop's wish for
 * reduced motion. The ordering test sorts small lists and compares their names as one string. The
 * motion tests set the test platform's value, apply the preference and read back what the app
 * uses.
 */
#include <gtest/gtest.h>

#include "platform/kit/reduce_motion.hpp"
#include "platform/ui/test_app.hpp"
#include "shell/list_orderings.hpp"
#include "shell/reduce_motion.hpp"

namespace shell {
namespace {

struct Match {
    std::uint64_t position;
    std::uint32_t score;
    char name;
};

TEST(OrderSearchMatches, ScoreFirstThenListPosition) {
    // A higher score comes first and ties go to the lower position: scores 2, 2, 7 at positions 4,
    // 1, 3 give d, b, e. The largest 32-bit score guards against a comparison that overflows.
    const struct {
        std::vector<Match> matches;
        std::string order;
    } rows[] = {
        {{}, ""},
        {{{0, 5, 'a'}}, "a"},
        {{{0, 3, 'a'}, {1, 3, 'b'}}, "ab"},
        {{{0, 1, 'a'}, {1, 9, 'b'}, {2, 5, 'c'}}, "bca"},
        {{{4, 2, 'e'}, {1, 2, 'b'}, {3, 7, 'd'}}, "dbe"},  // equal scores by position
        {{{0, 0, 'a'}, {1, 4294967295u, 'b'}}, "ba"},
    };
    // Copies the row, because the sort works in place and the table is const.
    for (auto row : rows) {
        order_search_matches(row.matches);
        std::string order;
        for (const Match& m : row.matches) order += m.name;
        EXPECT_EQ(order, row.order);
    }
}

TEST(ReduceMotion, ThePreferenceForcesItOnAndTheDesktopDecidesOtherwise) {
    // A preference of false doesn't turn motion back on: with a reducing desktop the result is the
    // same as for an unset one.
    const struct {
        std::optional<bool> preference;
        bool system;
        bool wanted;
    } rows[] = {
        {true, false, true},   {true, true, true},         {false, true, true},
        {false, false, false}, {std::nullopt, true, true}, {std::nullopt, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(wanted_reduce_motion(row.preference, row.system), row.wanted);
        platform::ui::TestApp test;
        test.platform().set_reduce_motion(row.system);
        reduce_motion_enabled(test.app(), row.preference);
        EXPECT_EQ(platform::kit::reduce_motion(test.app()), row.wanted);
    }
}

TEST(ReduceMotion, FollowsTheDesktopWhenCalledAgain) {
    platform::ui::TestApp test;
    reduce_motion_enabled(test.app(), false);
    EXPECT_FALSE(platform::kit::reduce_motion(test.app()));
    test.platform().set_reduce_motion(true);
    reduce_motion_enabled(test.app(), false);
    EXPECT_TRUE(platform::kit::reduce_motion(test.app()));
    reduce_motion_enabled(test.app(), false);
    EXPECT_TRUE(platform::kit::reduce_motion(test.app()));
}

}  // namespace
}  // namespace shell
