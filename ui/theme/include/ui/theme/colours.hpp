#pragma once
// The program's own colour sets: one for the light and one for the dark mode, built from a red
// accent with fixed contrast rules. Every own view draws with the set of the kit theme's mode.

#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/ui/app.hpp"
#include "platform/ui/color.hpp"

namespace ui {

using Colour = platform::ui::Hsla;

struct AccentColours {
    Colour accent;
    std::optional<Colour> accent_hover;
    std::optional<Colour> accent_active;
};

struct ThemeColours {
    Colour accent;
    Colour accent_hover;
    Colour accent_active;
    Colour on_accent;
    Colour accent_text;
    Colour accent_subtle;
    Colour focus_ring;
    Colour highlight;
    Colour sunken;
    Colour panel;
    Colour background;
    Colour surface;
    Colour deep;
    Colour sunken_fill;
    Colour hover_fill;
    Colour pressed_fill;
    Colour border;
    Colour border_strong;
    Colour text;
    Colour text_secondary;
    Colour text_muted;
    Colour text_faint;
    Colour success;
    Colour warning;
    Colour danger;
    Colour info;
    Colour success_subtle;
    Colour warning_subtle;
    Colour info_subtle;
    Colour scrim;
    Colour toast_background;
    Colour toast_text;
    Colour toast_button;
    Colour toast_button_hover;
    Colour toast_alert;
    Colour text_on_fill;
    Colour glass_fill;
    Colour knob;
    Colour knob_outline;
    Colour knob_shadow;
    Colour control_fill;
    Colour groove;
    Colour shadow_soft;
    bool dark = false;

    friend bool operator==(const ThemeColours&, const ThemeColours&) = default;
};

// A (kit theme key, hex colour text) pair of a built-in table.
using ColourPair = std::pair<std::string_view, std::string_view>;

// The colour of the pair whose key is exactly `key`; none when the key is absent or its text is
// not a hex colour.
std::optional<Colour> lookup_colour_override(std::span<const ColourPair> table, std::string_view key);

// WCAG contrast of fg composited over bg against bg; alpha of bg is not used.
float contrast_ratio(Colour fg, Colour bg);

// fg with its lightness moved in steps of 0.01 (darker on a light bg) until its contrast on bg
// reaches 4.5, at most 100 steps.
Colour ensure_readable(Colour fg, Colour bg);

ThemeColours build_theme_colours(const AccentColours& accent, bool dark);

// The built-in sets, built once from the accent tables.
const ThemeColours& dark_theme_colours();
const ThemeColours& light_theme_colours();

// The built-in set of the kit theme's current mode.
const ThemeColours& theme_colours(platform::ui::App& app);

}  // namespace ui
