// The widgets name their colours by the design's widget set, whose entries equal the theme's
// set entry for entry under other names. Each widget name, read through the translation the
// widgets use, has the design's light and dark value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ui/theme/colours.hpp"

namespace ui {
namespace {

// Writes a colour as lower-case hex, in the form the table below uses. Alpha is left out when it
// rounds to 255, so opaque colours have six digits and others eight: an alpha of 0.65 rounds to
// 166 and ends the text in a6.
std::string hex(platform::ui::Hsla colour) {
    const platform::ui::Rgba c = colour.to_rgba();
    auto byte = [](float v) { return int(std::lround(v * 255)); };
    // Nine characters and the terminator at most, as each channel lies between 0 and 1.
    char text[16];
    if (byte(c.a) == 255) {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    } else {
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b),
                      byte(c.a));
    }
    return text;
}

TEST(WidgetColourNames, EveryWidgetNameReadsTheDesignsValueThroughTheTranslation) {
    // The names cross over: the widgets' "background" is the theme's sunken, their "surface" is
    // its background, and their "raised" is its surface. Pairing rows by equal names would check
    // the wrong colours.
    const struct {
        const char* widget_name;
        // A pointer to member, so that one row reads the same entry from both the light and the
        // dark set.
        platform::ui::Hsla ThemeColours::*field;
        const char* light;
        const char* dark;
    } names[] = {
        {"accent", &ThemeColours::accent, "#d70a0f", "#cf3236"},
        {"on_accent", &ThemeColours::on_accent, "#ffffff", "#ffffff"},
        {"focus_ring", &ThemeColours::focus_ring, "#d70a0fa6", "#de7073bf"},
        {"background", &ThemeColours::sunken, "#ececef", "#141416"},
        {"surface_alt", &ThemeColours::panel, "#f6f6f7", "#222225"},
        {"surface", &ThemeColours::background, "#fbfbfc", "#1b1b1e"},
        {"raised", &ThemeColours::surface, "#ffffff", "#2a2a2e"},
        {"fill", &ThemeColours::sunken_fill, "#0000000d", "#00000047"},
        {"hover_overlay", &ThemeColours::hover_fill, "#18181b0f", "#ffffff12"},
        {"active_overlay", &ThemeColours::pressed_fill, "#18181b1c", "#ffffff1f"},
        {"border", &ThemeColours::border, "#e4e4e7", "#2e2e33"},
        {"border_strong", &ThemeColours::border_strong, "#8e8e96", "#74747c"},
        {"text", &ThemeColours::text, "#18181b", "#f4f4f5"},
        {"text_muted", &ThemeColours::text_secondary, "#52525b", "#b4b4bc"},
        {"text_subtle", &ThemeColours::text_muted, "#6b6b74", "#8f8f98"},
        {"danger", &ThemeColours::danger, "#c4231b", "#ff6b62"},
        {"overlay", &ThemeColours::scrim, "#0000005c", "#0000007a"},
        {"on_danger", &ThemeColours::text_on_fill, "#ffffff", "#ffffff"},
        {"selected_fill", &ThemeColours::glass_fill, "#ffffff", "#ffffff21"},
        {"thumb", &ThemeColours::knob, "#ffffff", "#ffffff"},
        {"thumb_shadow", &ThemeColours::knob_outline, "#0000002e", "#0000002e"},
        {"thumb_shadow_strong", &ThemeColours::knob_shadow, "#00000040", "#00000040"},
    };
    for (const auto& n : names) {
        // Comparing the text means comparing at 8 bits per channel, which absorbs small float
        // differences from the conversion out of HSL. The widget name only labels a failure and
        // takes no part in the lookup.
        EXPECT_EQ(hex(light_theme_colours().*n.field), n.light) << n.widget_name;
        EXPECT_EQ(hex(dark_theme_colours().*n.field), n.dark) << n.widget_name;
    }
    // The flag is checked apart from the colours, since code such as the tour card's shadows
    // branches on it.
    EXPECT_FALSE(light_theme_colours().dark);
    EXPECT_TRUE(dark_theme_colours().dark);
}

}  // namespace
}  // namespace ui
