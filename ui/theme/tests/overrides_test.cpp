/*
 * Checks the lists of theme overrides, the themes installed from them, and the swatch palette. The
 * lists are made by appending an accent table to a theme table, and the same call supplies the
 * values expected of the installed themes, so those tests follow the tables when a colour changes.
 * Pair counts and the primary colours are literals and have to be updated by hand.
 */
#include "ui/theme/overrides.hpp"

#include <gtest/gtest.h>

#include "platform/ui/test_app.hpp"
#include "ui/theme/swatches.hpp"

namespace ui {
namespace {

using platform::kit::parse_hex_colour;
using platform::kit::parse_theme_key;
using platform::kit::Theme;
using platform::kit::ThemeConfig;

TEST(ThemeOverrides, TheProgramsListsEndInTheCaretOfThePrimaryColour) {
    const struct {
        ThemeOverrides list;
        std::size_t pairs;
        const char* primary;
    } cases[] = {
        {append_accent_overrides(LIGHT_THEME_OVERRIDES, LIGHT_ACCENT_OVERRIDES), 13, "#d70a0f"},
        {append_accent_overrides(DARK_THEME_OVERRIDES, DARK_ACCENT_OVERRIDES), 28, "#cf3236"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.list.size(), c.pairs);
        EXPECT_EQ(c.list.back(), (std::pair<std::string, std::string>("caret", c.primary)));
        EXPECT_EQ(c.list.front().first, "overlay");
        // The accent pairs and the caret sit together at the end: with 13 pairs this is index 6,
        // the first of the last seven.
        EXPECT_EQ(c.list[c.pairs - 7].first, "primary.active.background");
    }
    // Without a primary.background there is no colour to make a caret from, so the list grows by
    // exactly these six pairs.
    const ColourPair no_primary[] = {{"ring", "#00000080"},          {"primary.foreground", "#ffffff"},
                                     {"primary.hover.background", "#111111"},
                                     {"primary.active.background", "#222222"},
                                     {"selection.background", "#33333333"},
                                     {"caret", "#444444"}};
    const ThemeOverrides list = append_accent_overrides(LIGHT_THEME_OVERRIDES, no_primary);
    ASSERT_EQ(list.size(), LIGHT_THEME_OVERRIDES.size() + 6);
    EXPECT_EQ(list.back().first, "caret");
    EXPECT_EQ(list.back().second, "#444444");  // the table's own, not an added one
}

TEST(ThemeOverrides, InstalledThemesCarryEveryPairOfTheirList) {
    platform::ui::TestApp test;
    // One call installs both the light and the dark theme under the same name.
    ASSERT_TRUE(install_program_themes(test.app(), "Lumora"));
    const Theme& theme = Theme::global(test.app());
    EXPECT_EQ(theme.light().name(), "Lumora");
    EXPECT_EQ(theme.dark().name(), "Lumora");
    const struct {
        const ThemeConfig* config;
        ThemeOverrides list;
    } cases[] = {
        {&theme.light(), append_accent_overrides(LIGHT_THEME_OVERRIDES, LIGHT_ACCENT_OVERRIDES)},
        {&theme.dark(), append_accent_overrides(DARK_THEME_OVERRIDES, DARK_ACCENT_OVERRIDES)},
    };
    for (const auto& c : cases) {
        for (const auto& [key, colour] : c.list) {
            // Stops at an unknown key, because the next line dereferences the parsed key.
            ASSERT_TRUE(parse_theme_key(key)) << key;
            EXPECT_EQ(c.config->colour(*parse_theme_key(key)), *parse_hex_colour(colour)) << key;
        }
    }
}

TEST(Swatches, EightNamedColoursRepeatingPastTheEnd) {
    EXPECT_EQ(SWATCHES[0].name, "blue");
    EXPECT_EQ(SWATCHES[7].name, "slate");
    EXPECT_EQ(swatch_colour(2), *parse_hex_colour("#e94b9b"));
    EXPECT_EQ(swatch_colour(7), *parse_hex_colour("#6b7a90"));
    // The index wraps at eight: 9 gives swatch 1, and 8 gives swatch 0, the blue.
    EXPECT_EQ(swatch_colour(9), swatch_colour(1));
    EXPECT_EQ(swatch_colour(8), *parse_hex_colour("#3b82f6"));
    EXPECT_EQ(swatch_colour(9).a, 1.f);
}

}  // namespace
}  // namespace ui
