/*
 * Checks the list of recently used colours and its path to a store that the program installs as a
 * global. The ordering rule is tested on plain values, without an app. Loading, saving and
 * remembering are tested through a test app, with no store, with a store that has no operations,
 * and with a working one.
 */
#include "ui/theme/recent_colours.hpp"

#include <gtest/gtest.h>

#include "platform/ui/test_app.hpp"

namespace ui {
namespace {

TEST(RecentColours, WithoutAStoreOrItsOperationsTheSlotsAreEmptyAndASaveGoesNowhere) {
    platform::ui::TestApp test;
    RecentColours colours;
    // One filled slot is needed, or a save that did get through would look the same as the empty
    // result.
    colours[0] = std::array<std::uint8_t, 3>{1, 2, 3};
    for (const bool installed : {false, true}) {
        // The first round runs with no store at all, the second with one whose functions are
        // unset.
        if (installed) test.app().set_global(RecentColorsStore{});
        save_recent_colours(colours, test.app());
        EXPECT_EQ(load_recent_colours(test.app()), RecentColours{}) << installed;
    }
}

using Rgb = std::array<std::uint8_t, 3>;

TEST(RecentColours, AColourGoesFirstOnceAndTheOldestFallsOff) {
    const Rgb a{1, 0, 0}, b{2, 0, 0}, c{3, 0, 0}, d{4, 0, 0}, e{5, 0, 0}, f{6, 0, 0}, g{7, 0, 0};
    const struct {
        const char* name;
        RecentColours before;
        Rgb picked;
        RecentColours after;
    } cases[] = {
        {"into empty slots", {}, a, {a}},
        {"before the others", {a, b}, c, {c, a, b}},
        {"a held colour moves up", {a, b, c}, c, {c, a, b}},
        {"the first stays", {a, b}, a, {a, b}},
        {"the sixth falls off", {a, b, c, d, e, f}, g, {g, a, b, c, d, e}},
        {"gaps close up", {a, std::nullopt, b}, c, {c, a, b}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(with_recent_colour(row.before, row.picked), row.after) << row.name;
}

TEST(RecentColours, ARememberedColourReachesTheStore) {
    // Static, so the lambdas below can reach it without a capture. It is assigned afresh on the
    // next line, so a repeated run does not start from the last result.
    static RecentColours stored;
    stored = {Rgb{9, 9, 9}};
    platform::ui::TestApp test;
    test.app().set_global(
        RecentColorsStore{[](platform::ui::App&) { return stored; },
                          [](const RecentColours& c, platform::ui::App&) { stored = c; }});
    remember_recent_colour({1, 2, 3}, test.app());
    EXPECT_EQ(stored, (RecentColours{Rgb{1, 2, 3}, Rgb{9, 9, 9}}));
}

}  // namespace
}  // namespace ui
