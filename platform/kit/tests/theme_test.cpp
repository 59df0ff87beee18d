/*
 * Checks theming from its texts up to drawn windows. Key names and hex colours are parsed first,
 * the default light and dark sets are then measured for lightness and contrast, and override lists
 * are laid over them. The last tests put the overridden sets into the application's global theme,
 * open windows whose view paints the theme's background, and read the colour back from the drawn
 * scene. The two override lists serve both the list test and the window test, so an edit to either
 * one reaches both.
 */
#include "platform/kit/theme.hpp"

#include <cmath>
#include <gtest/gtest.h>

#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {
namespace {

// The program's override lists: its light and dark lists with the accent pairs and "caret"
// appended (13 and 28 pairs).
const ThemeOverrides light_list = {
    {"overlay", "#0000005c"},
    {"title_bar.background", "#f4f4f5"},
    {"title_bar.border", "#d9d9dc"},
    {"sidebar.background", "#f4f4f5"},
    {"sidebar.border", "#d9d9dc"},
    {"sidebar.accent.background", "#e4e4e7"},
    {"primary.active.background", "#ad080c"},
    {"primary.background", "#d70a0f"},
    {"primary.foreground", "#ffffff"},
    {"primary.hover.background", "#c2090d"},
    {"ring", "#d70a0f80"},
    {"selection.background", "#d70a0f29"},
    {"caret", "#d70a0f"},
};

// "caret" repeats the value of "primary.background", and the four "button.danger" pairs repeat the
// "danger" ones. A test compares the caret with the primary colour, so those two have to change
// together.
const ThemeOverrides dark_list = {
    {"overlay", "#0000007a"},
    {"background", "#1e1e20"},
    {"border", "#3a3a3d"},
    {"input.border", "#3a3a3d"},
    {"popover.background", "#28282b"},
    {"muted.background", "#323235"},
    {"accent.background", "#323235"},
    {"secondary.background", "#323235"},
    {"title_bar.background", "#2a2a2d"},
    {"title_bar.border", "#0e0e0f"},
    {"sidebar.background", "#2a2a2d"},
    {"sidebar.border", "#0e0e0f"},
    {"sidebar.accent.background", "#3a3a3e"},
    {"danger.background", "#e5484d"},
    {"danger.foreground", "#ffffff"},
    {"danger.hover.background", "#ec5d61"},
    {"danger.active.background", "#d13b40"},
    {"button.danger.background", "#e5484d"},
    {"button.danger.foreground", "#ffffff"},
    {"button.danger.hover.background", "#ec5d61"},
    {"button.danger.active.background", "#d13b40"},
    {"primary.active.background", "#c42d31"},
    {"primary.background", "#cf3236"},
    {"primary.foreground", "#ffffff"},
    {"primary.hover.background", "#d93a3e"},
    {"ring", "#e0474b99"},
    {"selection.background", "#cf32364d"},
    {"caret", "#cf3236"},
};

// The cast from an index needs the enumerators to run from 0 to theme_key_count - 1 without gaps.
// Two keys sharing one text would fail here, since the text can parse back to only one of them.
TEST(ThemeKeys, EveryKeyHasItsTextAndBack) {
    for (std::size_t i = 0; i < theme_key_count; ++i) {
        auto key = static_cast<ThemeKey>(i);
        EXPECT_EQ(parse_theme_key(theme_key_name(key)), key) << theme_key_name(key);
    }
    // The round trip would also hold for misspelt names, so two spellings are pinned: dots
    // separate the parts, while an underscore stays inside a part.
    EXPECT_EQ(theme_key_name(ThemeKey::PrimaryHoverBackground), "primary.hover.background");
    EXPECT_EQ(theme_key_name(ThemeKey::TitleBarBorder), "title_bar.border");
    // Matching is exact: a capital letter, a bare prefix, a trailing space and a wildcard are each
    // refused, as is the empty text.
    for (const char* unknown : {"", "Primary.background", "primary", "caret ", "sidebar.*"}) {
        EXPECT_FALSE(parse_theme_key(unknown)) << unknown;
    }
}

// The refused texts each break one thing: "d70a0f0" has the seven characters of a valid text but
// no "#", "#d70a0f5" has seven digits, and "#+70a0f" has a sign that a general number parser could
// accept.
TEST(ThemeColours, HexTextsOfSixOrEightDigits) {
    const struct {
        const char* text;
        // Empty when the text has to be refused.
        std::optional<ui::Hsla> colour;
    } cases[] = {
        {"#d70a0f", ui::rgb(0xd70a0f)},
        {"#D70A0F", ui::rgb(0xd70a0f)},
        {"#0000005c", ui::rgba(0x0000005c)},
        {"#FFFFFF00", ui::rgba(0xffffff00)},
        {"#fff", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"d70a0f0", std::nullopt},
        {"#d70a0g", std::nullopt},
        {"#d70a0f5", std::nullopt},
        {"#+70a0f", std::nullopt},
        {"#d70a0f5cc", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_hex_colour(c.text), c.colour) << c.text;
    // The last two digits are the alpha: 0x5c is 92, so the result is 92 / 255, about 0.36.
    EXPECT_FLOAT_EQ(parse_hex_colour("#0000005c")->a, 92.f / 255.f);
}

TEST(ThemeConfig, DefaultSetsAreLightAndDark) {
    ThemeConfig light = ThemeConfig::default_light();
    ThemeConfig dark = ThemeConfig::default_dark();
    EXPECT_EQ(light.mode(), ThemeMode::Light);
    EXPECT_EQ(dark.mode(), ThemeMode::Dark);
    // The bounds mirror each other: a light set needs a background above 0.9 and a foreground
    // below 0.1 in lightness, a dark set the reverse.
    EXPECT_GT(light.colour(ThemeKey::Background).l, 0.9f);
    EXPECT_LT(dark.colour(ThemeKey::Background).l, 0.1f);
    EXPECT_LT(light.colour(ThemeKey::Foreground).l, 0.1f);
    EXPECT_GT(dark.colour(ThemeKey::Foreground).l, 0.9f);
}

// The contrast of two opaque colours by their relative luminance, as WCAG 2.2 defines it.
double contrast(ui::Hsla a, ui::Hsla b) {
    // Each channel is made linear before weighting. The weights add up to 1, so white has
    // luminance 1 and black 0. Alpha is not used, which is why the colours have to be opaque.
    auto luminance = [](ui::Hsla c) {
        const ui::Rgba rgb = c.to_rgba();
        auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(rgb.r) + 0.7152 * linear(rgb.g) + 0.0722 * linear(rgb.b);
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger luminance as numerator makes the order of the arguments irrelevant and
    // keeps the result at 1 or above.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ThemeConfig, BoundariesAndRaisedSurfacesReadInBothDefaultSets) {
    // Checks the helper itself before its results are relied on: white on black gives (1 + 0.05) /
    // (0 + 0.05) = 21.
    EXPECT_NEAR(contrast(ui::rgb(0xffffff), ui::rgb(0x000000)), 21.0, 1e-6);
    for (const ThemeConfig& set : {ThemeConfig::default_light(), ThemeConfig::default_dark()}) {
        SCOPED_TRACE(set.name());
        // Two boundaries on three grounds make six pairs for each set, and every one has to reach
        // a ratio of 3.
        for (ThemeKey boundary : {ThemeKey::Border, ThemeKey::InputBorder}) {
            for (ThemeKey ground : {ThemeKey::Background, ThemeKey::PopoverBackground, ThemeKey::MutedBackground}) {
                EXPECT_GE(contrast(set.colour(boundary), set.colour(ground)), 3.0)
                    << theme_key_name(boundary) << " on " << theme_key_name(ground);
            }
        }
    }
    const ThemeConfig dark = ThemeConfig::default_dark();
    // Only the dark set has to tell a popover from the window background by its fill, and a ratio
    // of 1.2 is enough for that.
    EXPECT_GE(contrast(dark.colour(ThemeKey::PopoverBackground), dark.colour(ThemeKey::Background)), 1.2);
}

TEST(ThemeConfig, TheProgramsListsSetEachKeyAndTheCaretToThePrimaryColour) {
    const struct {
        ThemeConfig base;
        const ThemeOverrides* list;
        // The expected length of the list, so that a pair added or dropped there is noticed here.
        std::size_t pairs;
        const char* primary;
    } cases[] = {
        {ThemeConfig::default_light(), &light_list, 13, "#d70a0f"},
        {ThemeConfig::default_dark(), &dark_list, 28, "#cf3236"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.list->size(), c.pairs);
        auto themed = c.base.with_overrides(*c.list, "Lumora");
        // Has to stop the test on failure, because the lines below dereference the result.
        ASSERT_TRUE(themed) << themed.error();
        EXPECT_EQ(themed->name(), "Lumora");
        EXPECT_EQ(themed->mode(), c.base.mode());
        // Comparing pair by pair works because no key occurs twice in either list; with a repeated
        // key the earlier pair would fail, as the later one wins. Both parse results can be
        // dereferenced because the list was accepted above.
        for (const auto& [key, colour] : *c.list) {
            EXPECT_EQ(themed->colour(*parse_theme_key(key)), *parse_hex_colour(colour)) << key;
        }
        EXPECT_EQ(themed->colour(ThemeKey::Caret), *parse_hex_colour(c.primary));
        EXPECT_EQ(themed->colour(ThemeKey::Caret), themed->colour(ThemeKey::PrimaryBackground));
        // Keys the list leaves alone keep the base colour.
        EXPECT_EQ(themed->colour(ThemeKey::MutedForeground),
                  c.base.colour(ThemeKey::MutedForeground));
    }
}

// The list is accepted although "caret" occurs twice, and the second value, #222222, is the one
// that stays.
TEST(ThemeConfig, LaterPairsWin) {
    auto themed = ThemeConfig::default_light().with_overrides(
        {{"caret", "#111111"}, {"caret", "#222222"}}, "twice");
    ASSERT_TRUE(themed);
    EXPECT_EQ(themed->colour(ThemeKey::Caret), ui::rgb(0x222222));
}

// One faulty pair rejects the whole list, even after a valid one as in the first case. An unknown
// key is quoted alone, while a bad colour is quoted together with its key, an empty colour as "".
TEST(ThemeConfig, AFaultyPairFailsTheListAndNamesIt) {
    const struct {
        ThemeOverrides list;
        const char* error;
    } cases[] = {
        {{{"caret", "#111111"}, {"primary.bg", "#222222"}}, "unknown theme key \"primary.bg\""},
        {{{"caret", "#12345"}}, "invalid colour \"#12345\" for theme key \"caret\""},
        {{{"ring", "red"}}, "invalid colour \"red\" for theme key \"ring\""},
        {{{"ring", ""}}, "invalid colour \"\" for theme key \"ring\""},
    };
    ThemeConfig base = ThemeConfig::default_dark();
    for (const auto& c : cases) {
        auto themed = base.with_overrides(c.list, "bad");
        ASSERT_FALSE(themed);
        EXPECT_EQ(themed.error(), c.error);
    }
    // The base set comes through the failed attempts unchanged, including the one whose first pair
    // was valid.
    EXPECT_EQ(base, ThemeConfig::default_dark());
}

// A root view filled with the theme's background colour.
struct Backdrop {
    // The colour is looked up in the global theme on every render, so a window shows a new theme
    // only once it is drawn again.
    ui::AnyElement render(ui::Window&, ui::Context<Backdrop>& cx) {
        return ui::div().size_full().bg(Theme::global(cx).colour(ThemeKey::Background));
    }
};

ui::TestWindow open_backdrop(ui::TestApp& app) {
    ui::WindowOptions options;
    options.size = {200, 100};
    ui::TestWindow window =
        ui::open_test_window<Backdrop>(app, options, [](ui::Window&, ui::App& a) {
            return a.new_entity<Backdrop>([](ui::Context<Backdrop>&) { return Backdrop{}; });
        });
    // Draws once before handing the window over, so its scene already has content.
    window.draw();
    return window;
}

// Reads the first quad of the scene, which is the backdrop as long as the root view is the filled
// div. Gives nothing when there is no quad or its background is not a solid colour.
std::optional<ui::Hsla> backdrop_colour(const ui::TestWindow& window) {
    auto quads = window.scene().all<ui::Quad>();
    if (quads.empty() || !quads.front()->background.solid) return std::nullopt;
    return quads.front()->background.solid;
}

TEST(Theme, StartsLightFromTheDefaultSets) {
    ui::TestApp test;
    const Theme& theme = Theme::global(test.app());
    EXPECT_FALSE(theme.is_dark());
    EXPECT_EQ(theme.config(), ThemeConfig::default_light());
    EXPECT_EQ(theme.dark(), ThemeConfig::default_dark());
}

// Two windows are open so that a change reaching only one of them would fail.
TEST(Theme, AModeChangeDrawsEveryWindowAgainInTheNewColours) {
    ui::TestApp test;
    ui::App& app = test.app();
    auto light = ThemeConfig::default_light().with_overrides(light_list, "Lumora Light");
    auto dark = ThemeConfig::default_dark().with_overrides(dark_list, "Lumora Dark");
    ASSERT_TRUE(light && dark);
    Theme::set_configs(*light, *dark, app);

    ui::TestWindow first = open_backdrop(test);
    ui::TestWindow second = open_backdrop(test);
    // The frames due from opening are finished first, so that a frame requested later can be put
    // down to the mode change.
    test.run_until_parked();
    first.settle();
    second.settle();
    ASSERT_FALSE(first.frame_requested());
    EXPECT_EQ(backdrop_colour(first), light->colour(ThemeKey::Background));

    // Counting starts after set_configs and the first draws, so exactly one notification is
    // expected for the single change.
    int observed = 0;
    auto subscription = app.observe_global<Theme>([&](ui::App&) { ++observed; });
    Theme::change(ThemeMode::Dark, app);
    test.run_until_parked();
    EXPECT_EQ(observed, 1);
    EXPECT_TRUE(Theme::global(app).is_dark());
    EXPECT_EQ(Theme::global(app).colour(ThemeKey::Caret), *parse_hex_colour("#cf3236"));
    for (ui::TestWindow* window : {&first, &second}) {
        // The request is checked before settle, which is what draws the window in the new colours.
        EXPECT_TRUE(window->frame_requested());
        window->settle();
        // The dark list sets "background" to #1e1e20, so this also shows that the overridden set
        // is drawn and not the default one.
        EXPECT_EQ(backdrop_colour(*window), *parse_hex_colour("#1e1e20"));
    }
}

}  // namespace
}  // namespace platform::kit
