/*
 * Builds the complete colour set of the light or dark theme from an accent colour and fixed tables
 * of hex texts. The accent comes from the override tables; its missing shades are derived by
 * shifting lightness, and its text and focus ring are adjusted until they contrast with the
 * grounds. Each of the two sets is built once, on first use, and theme_colours picks between them
 * by the kit's current mode.
 */
#include "ui/theme/colours.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/kit/theme.hpp"
#include "ui/theme/overrides.hpp"

namespace ui {
namespace {

using platform::kit::parse_hex_colour;

float luminance(platform::ui::Rgba rgb) {
    auto linear = [](float c) {
        c = std::clamp(c, 0.f, 1.f);
        // Undoes the sRGB transfer curve, because the channel weights below hold for linear light;
        // a channel of 0.5 becomes about 0.214.
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(rgb.r) + 0.7152f * linear(rgb.g) + 0.0722f * linear(rgb.b);
}

// Alpha plays no part here, so a translucent colour has to be composited first, as contrast_ratio
// does.
float luminance(Colour colour) { return luminance(colour.to_rgba()); }

Colour with_lightness(Colour colour, float lightness) {
    colour.l = std::clamp(lightness, 0.f, 1.f);
    return colour;
}

// Rows 8 to 43 of a set: the same for every accent, one text per field in declaration order.
constexpr std::array constant_fields = {
    &ThemeColours::highlight,        &ThemeColours::sunken,
    &ThemeColours::panel,            &ThemeColours::background,
    &ThemeColours::surface,          &ThemeColours::deep,
    &ThemeColours::sunken_fill,      &ThemeColours::hover_fill,
    &ThemeColours::pressed_fill,     &ThemeColours::border,
    &ThemeColours::border_strong,    &ThemeColours::text,
    &ThemeColours::text_secondary,   &ThemeColours::text_muted,
    &ThemeColours::text_faint,       &ThemeColours::success,
    &ThemeColours::warning,          &ThemeColours::danger,
    &ThemeColours::info,             &ThemeColours::success_subtle,
    &ThemeColours::warning_subtle,   &ThemeColours::info_subtle,
    &ThemeColours::scrim,            &ThemeColours::toast_background,
    &ThemeColours::toast_text,       &ThemeColours::toast_button,
    &ThemeColours::toast_button_hover, &ThemeColours::toast_alert,
    &ThemeColours::text_on_fill,     &ThemeColours::glass_fill,
    &ThemeColours::knob,             &ThemeColours::knob_outline,
    &ThemeColours::knob_shadow,      &ThemeColours::control_fill,
    &ThemeColours::groove,           &ThemeColours::shadow_soft,
};

// Text i belongs to constant_fields[i], so inserting or moving a field there needs the same change
// at the same position in both tables.
constexpr std::array<std::string_view, constant_fields.size()> dark_constants = {
    "#4b8dff",   "#141416",   "#222225",   "#1b1b1e",   "#2a2a2e",   "#111113",
    "#00000047", "#ffffff12", "#ffffff1f", "#2e2e33",   "#74747c",   "#f4f4f5",
    "#b4b4bc",   "#8f8f98",   "#5c5c63",   "#3ecf7a",   "#f0b429",   "#ff6b62",
    "#6aa5ff",   "#3ecf7a24", "#f0b42924", "#6aa5ff24", "#0000007a", "#2f2f33",
    "#f4f4f5",   "#ffffff1a", "#ffffff2e", "#ff6b62",   "#ffffff",   "#ffffff21",
    "#ffffff",   "#0000002e", "#00000040", "#3a3a3f",   "#2c2c30",   "#00000040",
};

constexpr std::array<std::string_view, constant_fields.size()> light_constants = {
    "#2f7bf6",   "#ececef",   "#f6f6f7",   "#fbfbfc",   "#ffffff",   "#e4e4e8",
    "#0000000d", "#18181b0f", "#18181b1c", "#e4e4e7",   "#8e8e96",   "#18181b",
    "#52525b",   "#6b6b74",   "#a1a1aa",   "#16803c",   "#a15c00",   "#c4231b",
    "#2457d6",   "#16803c1a", "#e08c0024", "#2457d61a", "#0000005c", "#1f1f22",
    "#f4f4f5",   "#ffffff1a", "#ffffff2e", "#ff6b62",   "#ffffff",   "#ffffff",
    "#ffffff",   "#0000002e", "#00000040", "#ffffff",   "#e6e6ea",   "#0000000d",
};

ThemeColours mode_constants(bool dark) {
    const auto& texts = dark ? dark_constants : light_constants;
    ThemeColours colours;
    // The parse result is dereferenced without a check, so each text in the tables has to be a
    // valid hex colour.
    for (std::size_t i = 0; i < constant_fields.size(); ++i)
        colours.*constant_fields[i] = *parse_hex_colour(texts[i]);
    colours.dark = dark;
    return colours;
}

// The accent text with its alpha raised in steps of 0.05 until it reads (3:1) on the three
// grounds, or reaches 1.
Colour focus_ring_for(Colour accent_text, const ThemeColours& grounds) {
    // An opaque accent text starts at alpha 0.55 and needs about nine raises at most to reach 1.
    Colour ring = accent_text.with_alpha(accent_text.a * 0.55f);
    for (bool raised = true; raised;) {
        raised = false;
        for (Colour ground : {grounds.panel, grounds.background, grounds.surface}) {
            // The alpha test ends the search: at 1 the ring is accepted even if a ground still
            // gives less than 3:1.
            if (contrast_ratio(ring, ground) < 3.f && ring.a < 1.f) {
                ring.a = std::min(1.f, ring.a + 0.05f);
                raised = true;
                break;
            }
        }
    }
    return ring;
}

ThemeColours built_in(std::span<const ColourPair> table, bool dark) {
    const Colour fallback = *parse_hex_colour(dark ? "#cf3236" : "#d70a0f");
    // Only the main accent needs a fallback; a hover or pressed shade absent from the table stays
    // empty and is derived in build_theme_colours.
    return build_theme_colours({lookup_colour_override(table, "primary.background").value_or(fallback),
                                lookup_colour_override(table, "primary.hover.background"),
                                lookup_colour_override(table, "primary.active.background")},
                               dark);
}

}  // namespace

std::optional<Colour> lookup_colour_override(std::span<const ColourPair> table, std::string_view key) {
    // The first pair with the key wins when a key occurs twice.
    auto pair = std::ranges::find(table, key, &ColourPair::first);
    if (pair == table.end()) return std::nullopt;
    return parse_hex_colour(pair->second);
}

// Composites a translucent fg over bg before comparing, so the ratio describes what is seen. It
// runs from 1 for equal luminance to 21 for black on white, (1 + 0.05) / (0 + 0.05).
float contrast_ratio(Colour fg, Colour bg) {
    const platform::ui::Rgba b = bg.to_rgba();
    // A fully transparent fg leaves this as the ground itself, which gives a ratio of 1.
    platform::ui::Rgba composite = b;
    if (fg.a >= 1.f) {
        composite = fg.to_rgba();
    } else if (fg.a > 0.f) {
        const platform::ui::Rgba f = fg.to_rgba();
        auto mix = [a = fg.a](float top, float under) {
            return std::clamp(top, 0.f, 1.f) * a + (1 - a) * std::clamp(under, 0.f, 1.f);
        };
        composite = {mix(f.r, b.r), mix(f.g, b.g), mix(f.b, b.b), b.a};
    }
    const float l1 = luminance(composite), l2 = luminance(b);
    return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

Colour ensure_readable(Colour fg, Colour bg) {
    // Moves away from the ground: darker on a light one, lighter on a dark one. Black and white
    // contrast equally with a ground of luminance about 0.179, so this split picks the direction
    // with more room.
    const float step = luminance(bg) > 0.18f ? -0.01f : 0.01f;
    // A hundred steps of 0.01 span the whole lightness range, so the loop ends even when 4.5:1 is
    // out of reach and then returns the last shade tried.
    for (int i = 0; i < 100 && contrast_ratio(fg, bg) < 4.5f; ++i) fg = with_lightness(fg, fg.l + step);
    return fg;
}

ThemeColours build_theme_colours(const AccentColours& accent, bool dark) {
    ThemeColours colours = mode_constants(dark);
    const Colour a = accent.accent;
    colours.accent = a;
    // Dark mode lightens the hover shade and darkens the pressed one; light mode darkens both, so
    // a lightness of 0.44 gives 0.38 and 0.32.
    colours.accent_hover = accent.accent_hover.value_or(with_lightness(a, a.l + (dark ? 0.04f : -0.06f)));
    colours.accent_active = accent.accent_active.value_or(with_lightness(a, a.l - (dark ? 0.03f : 0.12f)));

    const Colour white = platform::ui::white(), near_black = *parse_hex_colour("#111113");
    const float on_white = contrast_ratio(white, a);
    // White is kept once it reaches 4.5:1, even where near-black would contrast more; below that
    // the stronger of the two wins.
    colours.on_accent = on_white >= 4.5f || on_white >= contrast_ratio(near_black, a) ? white : near_black;

    // Reads the grounds that mode_constants filled in. Background and surface lie on the same side
    // of 0.18 in either mode, so the second pass can only push the shade further in the direction
    // of the first.
    colours.accent_text = ensure_readable(ensure_readable(a, colours.background), colours.surface);
    colours.accent_subtle = a.with_alpha(a.a * (dark ? 0.24f : 0.12f));
    // Has to follow accent_text, which the ring is made from.
    colours.focus_ring = focus_ring_for(colours.accent_text, colours);
    return colours;
}

const ThemeColours& dark_theme_colours() {
    // The local static lives until the program ends, so callers may keep the reference.
    static const ThemeColours colours = built_in(DARK_ACCENT_OVERRIDES, true);
    return colours;
}

const ThemeColours& light_theme_colours() {
    static const ThemeColours colours = built_in(LIGHT_ACCENT_OVERRIDES, false);
    return colours;
}

const ThemeColours& theme_colours(platform::ui::App& app) {
    return platform::kit::Theme::global(app).is_dark() ? dark_theme_colours() : light_theme_colours();
}

}  // namespace ui
