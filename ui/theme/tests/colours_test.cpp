/*
 * Checks the built-in dark and light colour sets, the building of a set from one accent, the
 * contrast arithmetic and the lookup of override colours. The two built-in sets are flattened in a
 * fixed order and compared, number by number, with what a Python script prints. The remaining
 * tests pin single results and edge cases: clamped lightness, colours that cannot be made
 * readable, translucent colours, and keys or values that do not match. Expected colours are
 * written as hex text and parsed by the kit's own parser.
 */
#include "ui/theme/colours.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "platform/kit/theme.hpp"
#include "ui/theme/overrides.hpp"

namespace ui {
namespace {

using platform::kit::parse_hex_colour;

// Dereferences the parse result unchecked, so pass only literals that are known to parse.
Colour hex(const char* text) { return *parse_hex_colour(text); }

// The order is a contract with the reference script, which is matched by position alone. A colour
// added or moved here needs the same change in the script's output, and the count of 43 below has
// to follow. A failure prints the index, so "dark 3" means on_accent of the dark set.
std::vector<Colour> fields(const ThemeColours& c) {
    return {c.accent,           c.accent_hover,       c.accent_active,  c.on_accent,
            c.accent_text,      c.accent_subtle,      c.focus_ring,     c.highlight,
            c.sunken,           c.panel,              c.background,     c.surface,
            c.deep,             c.sunken_fill,        c.hover_fill,     c.pressed_fill,
            c.border,           c.border_strong,      c.text,           c.text_secondary,
            c.text_muted,       c.text_faint,         c.success,        c.warning,
            c.danger,           c.info,               c.success_subtle, c.warning_subtle,
            c.info_subtle,      c.scrim,              c.toast_background, c.toast_text,
            c.toast_button,     c.toast_button_hover, c.toast_alert,    c.text_on_fill,
            c.glass_fill,       c.knob,               c.knob_outline,   c.knob_shadow,
            c.control_fill,     c.groove,             c.shadow_soft};
}

// "#rrggbb" of a colour, rounded per channel.
std::string rgb_text(Colour colour) {
    const platform::ui::Rgba rgb = colour.to_rgba();
    // Seven characters and the terminator fill this exactly, which holds while each channel is
    // within 0..1.
    char text[8];
    // The cast cuts off the fraction, so adding 0.5 rounds to nearest: a channel of 0.5 gives
    // 127.5 + 0.5 = 128, printed as 80.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", int(rgb.r * 255 + 0.5f),
                  int(rgb.g * 255 + 0.5f), int(rgb.b * 255 + 0.5f));
    return text;
}

TEST(ThemeColours, BothBuiltInSetsAgreeWithAnIndependentReference) {
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA
                                             "/theme_reference.py");
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    // Both sets are read from one stream, so the script has to print the dark set first and the
    // light set after it, four numbers to a colour: 172 numbers each.
    for (const ThemeColours* set : {&dark_theme_colours(), &light_theme_colours()}) {
        const auto colours = fields(*set);
        ASSERT_EQ(colours.size(), 43u);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            Colour want;
            // Output that is too short stops the test here, instead of comparing against values
            // that were never read.
            ASSERT_TRUE(lines >> want.h >> want.s >> want.l >> want.a);
            EXPECT_NEAR(colours[i].h, want.h, 1e-5) << (set->dark ? "dark " : "light ") << i;
            EXPECT_NEAR(colours[i].s, want.s, 1e-5) << (set->dark ? "dark " : "light ") << i;
            EXPECT_NEAR(colours[i].l, want.l, 1e-5) << (set->dark ? "dark " : "light ") << i;
            EXPECT_NEAR(colours[i].a, want.a, 1e-5) << (set->dark ? "dark " : "light ") << i;
        }
    }
}

TEST(ThemeColours, TheBuiltInAccentsReadAsThePaletteSays) {
    const ThemeColours& dark = dark_theme_colours();
    const ThemeColours& light = light_theme_colours();
    EXPECT_TRUE(dark.dark);
    EXPECT_FALSE(light.dark);
    EXPECT_EQ(dark.on_accent, platform::ui::white());
    EXPECT_EQ(light.on_accent, platform::ui::white());
    EXPECT_NEAR(contrast_ratio(platform::ui::white(), hex("#cf3236")), 5.04, 0.01);
    EXPECT_NEAR(contrast_ratio(platform::ui::white(), hex("#d70a0f")), 5.33, 0.01);
    // Light: the accent already reads on both grounds. Dark: 15 lightness steps up.
    EXPECT_EQ(light.accent_text, light.accent);
    EXPECT_EQ(rgb_text(light.accent_text), "#d70a0f");
    EXPECT_EQ(rgb_text(dark.accent_text), "#de7073");
    EXPECT_NEAR(dark.accent_text.l - dark.accent.l, 0.15, 1e-5);
    EXPECT_NEAR(dark.focus_ring.a, 0.75, 1e-5);
    EXPECT_NEAR(light.focus_ring.a, 0.65, 1e-5);
    EXPECT_EQ(dark.accent_hover, hex("#d93a3e"));
    EXPECT_EQ(light.accent_active, hex("#ad080c"));
    // Eight digits carry alpha last: 5c is 92 of 255, about 0.36, and the 40 below is 64 of 255,
    // about 0.25.
    EXPECT_EQ(light.scrim, hex("#0000005c"));
    EXPECT_EQ(dark.shadow_soft, hex("#00000040"));
}

// The empty second and third members leave hover and active to be derived, by shifting the
// accent's lightness and keeping its hue.
TEST(ThemeColours, MissingHoverAndActiveAreDerivedFromTheAccent) {
    const Colour accent = hex("#3b82f6");
    // The accent's lightness is about 0.598. The dark set gives hover 0.638 and active 0.568, one
    // lighter and one darker; the light set darkens both, to 0.538 and 0.478.
    const struct {
        bool dark;
        float hover, active;
    } cases[] = {{true, 0.04f, -0.03f}, {false, -0.06f, -0.12f}};
    for (const auto& c : cases) {
        const ThemeColours set = build_theme_colours({accent, {}, {}}, c.dark);
        EXPECT_FLOAT_EQ(set.accent_hover.l, accent.l + c.hover);
        EXPECT_FLOAT_EQ(set.accent_active.l, accent.l + c.active);
        EXPECT_EQ(set.accent_hover.h, accent.h);
    }
    // Lightness stays within 0..1.
    EXPECT_EQ(build_theme_colours({hex("#000000"), {}, {}}, false).accent_hover.l, 0.f);
    // 1 + 0.04 is cut back to 1, just as 0 - 0.06 is held at 0 for black.
    EXPECT_EQ(build_theme_colours({hex("#ffffff"), {}, {}}, true).accent_hover.l, 1.f);
    // A pale accent that white cannot read on takes the near black.
    EXPECT_EQ(build_theme_colours({hex("#ffe08a"), {}, {}}, false).on_accent, hex("#111113"));
}

TEST(ThemeColours, AnUnreadableColourStopsAfterAHundredSteps) {
    // A faint black on black never reads: lightness rises from 0 by 0.01 a hundred times.
    const Colour faint = hex("#0000001a"), ground = hex("#000000");
    const Colour result = ensure_readable(faint, ground);
    EXPECT_LT(contrast_ratio(result, ground), 4.5f);
    EXPECT_NEAR(result.l, 1.f, 1e-4);
    // Against white the search goes the other way: lightness falls from about 0.5 and stays at 0
    // once it gets there, although the faint colour still does not read.
    const Colour from_middle = ensure_readable(hex("#8080801a"), hex("#ffffff"));
    EXPECT_EQ(from_middle.l, 0.f);
    // A case that can succeed: the search stops once the ratio reaches 4.5, having changed
    // lightness only, so hue and alpha come back untouched.
    const Colour dark_ground = hex("#333333"), dim = hex("#3a3a3a");
    const Colour raised = ensure_readable(dim, dark_ground);
    EXPECT_GE(contrast_ratio(raised, dark_ground), 4.5f);
    EXPECT_GT(raised.l, dim.l);
    EXPECT_EQ(raised.h, dim.h);
    EXPECT_EQ(raised.a, dim.a);
}

TEST(ThemeColours, ContrastCompositesTranslucentColours) {
    const Colour ground = hex("#ffffff");
    // Fully transparent black laid over the ground is the ground itself, and equal colours have
    // the lowest ratio, 1. Opaque black on white gives the highest, (1 + 0.05) / (0 + 0.05) = 21,
    // so half-transparent black must fall between them.
    EXPECT_FLOAT_EQ(contrast_ratio(hex("#00000000"), ground), 1.f);
    EXPECT_NEAR(contrast_ratio(hex("#000000"), ground), 21.f, 1e-4);
    const float half = contrast_ratio(hex("#00000080"), ground);
    EXPECT_GT(half, 1.f);
    EXPECT_LT(half, 21.f);
    EXPECT_FLOAT_EQ(contrast_ratio(ground, hex("#000000")), contrast_ratio(hex("#000000"), ground));
}

TEST(ThemeColours, AnInvisibleAccentRaisesTheRingFromZero) {
    const ThemeColours set = build_theme_colours({hex("#d70a0f00"), {}, {}}, false);
    EXPECT_EQ(set.accent_subtle.a, 0.f);
    // Stepped by 0.05 from 0: a multiple of the step, at most 1.
    const float steps = set.focus_ring.a / 0.05f;
    // The division and the float value of 0.05 both round, so the quotient is compared with its
    // nearest whole number within a tolerance.
    EXPECT_NEAR(steps, std::round(steps), 1e-3);
    EXPECT_LE(set.focus_ring.a, 1.f);
    EXPECT_GT(set.focus_ring.a, 0.f);
}

TEST(ThemeColours, LookupFindsExactKeysWithValidColours) {
    // Each row tests one rule: a good pair, a value with seven digits that does not parse, and a
    // key that differs only in case. The last two give nullopt, the same answer as a key that is
    // not in the table.
    const ColourPair table[] = {{"primary.background", "#cf3236"},
                                {"ring", "#e0474b9"},
                                {"Caret", "#ffffff"}};
    EXPECT_EQ(lookup_colour_override(table, "primary.background"), hex("#cf3236"));
    EXPECT_EQ(lookup_colour_override(table, "ring"), std::nullopt);
    EXPECT_EQ(lookup_colour_override(table, "caret"), std::nullopt);
    EXPECT_EQ(lookup_colour_override(table, "missing"), std::nullopt);
    EXPECT_EQ(lookup_colour_override(DARK_ACCENT_OVERRIDES, "ring"), hex("#e0474b99"));
}

}  // namespace
}  // namespace ui
