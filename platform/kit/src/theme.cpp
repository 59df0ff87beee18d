/*
 * Holds the table of theme keys with their default colours, and builds, overrides and switches
 * themes from it. A key's enum value serves as the index both into the table and into a config's
 * colour array, so compile-time checks pin the table's length and order. Overrides arrive as text:
 * each pair is parsed into a key and a colour, then written into a copy of an existing config. The
 * current theme is one app-wide value, created on first use; a change goes through the app and
 * then refreshes the windows, so that they redraw with the new colours.
 */
#include "platform/kit/theme.hpp"

#include <cstdint>

#include "base/utf8.hpp"

namespace platform::kit {

namespace {

struct KeyRow {
    ThemeKey key;
    std::string_view name;
    // Alpha is the lowest byte and is spelt out in every row: 0x00000033 is black at 51/255, or 20
    // %.
    std::uint32_t light;  // 0xRRGGBBAA
    std::uint32_t dark;
};

// Every key with its text and its colour in the default light and dark sets.
constexpr KeyRow key_rows[] = {
    {ThemeKey::Background, "background", 0xffffffff, 0x0a0a0bff},
    {ThemeKey::Foreground, "foreground", 0x09090bff, 0xfafafaff},
    // Component boundaries read at 3:1 or more on the background and the popover surface.
    {ThemeKey::Border, "border", 0x8a8a93ff, 0x71717aff},
    {ThemeKey::InputBorder, "input.border", 0x8a8a93ff, 0x71717aff},
    {ThemeKey::Overlay, "overlay", 0x00000033, 0x00000066},
    {ThemeKey::Ring, "ring", 0xa1a1aaff, 0x52525bff},
    {ThemeKey::Caret, "caret", 0x09090bff, 0xfafafaff},
    {ThemeKey::SelectionBackground, "selection.background", 0x3b82f640, 0x3b82f64d},
    // Raised above the dark background, so that overlays read without their shadows.
    {ThemeKey::PopoverBackground, "popover.background", 0xffffffff, 0x212124ff},
    {ThemeKey::PopoverForeground, "popover.foreground", 0x09090bff, 0xfafafaff},
    {ThemeKey::MutedBackground, "muted.background", 0xf4f4f5ff, 0x27272aff},
    {ThemeKey::MutedForeground, "muted.foreground", 0x71717aff, 0xa1a1aaff},
    {ThemeKey::AccentBackground, "accent.background", 0xf4f4f5ff, 0x27272aff},
    {ThemeKey::AccentForeground, "accent.foreground", 0x18181bff, 0xfafafaff},
    {ThemeKey::SecondaryBackground, "secondary.background", 0xf4f4f5ff, 0x27272aff},
    {ThemeKey::SecondaryForeground, "secondary.foreground", 0x18181bff, 0xfafafaff},
    {ThemeKey::SecondaryHoverBackground, "secondary.hover.background", 0xe9e9ebff, 0x323236ff},
    {ThemeKey::SecondaryActiveBackground, "secondary.active.background", 0xe4e4e7ff, 0x3f3f46ff},
    {ThemeKey::PrimaryBackground, "primary.background", 0x18181bff, 0xfafafaff},
    {ThemeKey::PrimaryForeground, "primary.foreground", 0xfafafaff, 0x18181bff},
    {ThemeKey::PrimaryHoverBackground, "primary.hover.background", 0x27272aff, 0xe4e4e7ff},
    {ThemeKey::PrimaryActiveBackground, "primary.active.background", 0x3f3f46ff, 0xd4d4d8ff},
    {ThemeKey::DangerBackground, "danger.background", 0xef4444ff, 0xdc2626ff},
    {ThemeKey::DangerForeground, "danger.foreground", 0xffffffff, 0xffffffff},
    {ThemeKey::DangerHoverBackground, "danger.hover.background", 0xf05252ff, 0xe23b3bff},
    {ThemeKey::DangerActiveBackground, "danger.active.background", 0xdc2626ff, 0xb91c1cff},
    {ThemeKey::ButtonDangerBackground, "button.danger.background", 0xef4444ff, 0xdc2626ff},
    {ThemeKey::ButtonDangerForeground, "button.danger.foreground", 0xffffffff, 0xffffffff},
    {ThemeKey::ButtonDangerHoverBackground, "button.danger.hover.background", 0xf05252ff,
     0xe23b3bff},
    {ThemeKey::ButtonDangerActiveBackground, "button.danger.active.background", 0xdc2626ff,
     0xb91c1cff},
    {ThemeKey::TitleBarBackground, "title_bar.background", 0xffffffff, 0x0a0a0bff},
    {ThemeKey::TitleBarBorder, "title_bar.border", 0xe4e4e7ff, 0x27272aff},
    {ThemeKey::SidebarBackground, "sidebar.background", 0xfafafaff, 0x18181bff},
    {ThemeKey::SidebarForeground, "sidebar.foreground", 0x09090bff, 0xfafafaff},
    {ThemeKey::SidebarBorder, "sidebar.border", 0xe4e4e7ff, 0x27272aff},
    {ThemeKey::SidebarAccentBackground, "sidebar.accent.background", 0xf4f4f5ff, 0x27272aff},
    {ThemeKey::SidebarAccentForeground, "sidebar.accent.foreground", 0x18181bff, 0xfafafaff},
    {ThemeKey::SwitchBackground, "switch.background", 0xe4e4e7ff, 0x3f3f46ff},
    {ThemeKey::ListHoverBackground, "list.hover.background", 0xf4f4f5ff, 0x27272aff},
    {ThemeKey::ScrollbarThumbBackground, "scrollbar.thumb.background", 0x0000004d, 0xffffff4d},
};
// A row added or removed without a matching change of theme_key_count stops the build here. With
// the order check below, it means that each index under the count has its own row.
static_assert(std::size(key_rows) == theme_key_count);

// Compares each row's position with its key's enum value. If the Border and InputBorder rows were
// swapped, i = 2 would meet a key of value 3 and the answer would be false.
constexpr bool rows_in_key_order() {
    for (std::size_t i = 0; i < std::size(key_rows); ++i) {
        if (static_cast<std::size_t>(key_rows[i].key) != i) return false;
    }
    return true;
}
static_assert(rows_in_key_order());

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The key must be one of the table's, as its value indexes the rows with no range check. The view
// points at a string literal, so it stays valid for the whole run.
std::string_view theme_key_name(ThemeKey key) {
    return key_rows[static_cast<std::size_t>(key)].name;
}

// Names match exactly, case included: "border" yields its key, "Border" yields nullopt.
std::optional<ThemeKey> parse_theme_key(std::string_view name) {
    for (const KeyRow& row : key_rows) {
        if (row.name == name) return row.key;
    }
    return std::nullopt;
}

// Takes '#' and then six or eight hex digits in either case. The short form "#fff" is refused for
// its length.
std::optional<ui::Hsla> parse_hex_colour(std::string_view text) {
    // The size is tested first, so empty text returns before text[0] is read.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text.substr(1)) {
        int digit = hex_digit(c);
        if (digit < 0) return std::nullopt;
        // Each digit pushes the earlier ones up four bits: "#1a2b3c" gives 0x1, 0x1a, 0x1a2 and so
        // on to 0x1a2b3c. Eight digits fill the 32 bits exactly, so none is shifted out.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return text.size() == 7 ? ui::rgb(value) : ui::rgba(value);
}

ThemeConfig ThemeConfig::default_light() {
    ThemeConfig config("Default Light", ThemeMode::Light);
    // The rows cover each key once, so no slot of colours_ is left unset.
    for (const KeyRow& row : key_rows)
        config.colours_[static_cast<std::size_t>(row.key)] = ui::rgba(row.light);
    return config;
}

ThemeConfig ThemeConfig::default_dark() {
    ThemeConfig config("Default Dark", ThemeMode::Dark);
    for (const KeyRow& row : key_rows)
        config.colours_[static_cast<std::size_t>(row.key)] = ui::rgba(row.dark);
    return config;
}

std::expected<ThemeConfig, std::string> ThemeConfig::with_overrides(const ThemeOverrides& overrides,
                                                                    std::string name) const {
    // The copy keeps this config's mode and the colours that no override names.
    ThemeConfig result = *this;
    result.name_ = std::move(name);
    // The first bad entry ends the loop with an error and the half-changed copy is dropped. If two
    // entries name one key, the one visited later wins.
    for (const auto& [key_text, colour_text] : overrides) {
        auto key = parse_theme_key(key_text);
        if (!key) return std::unexpected("unknown theme key " + base::quote_text(key_text));
        auto colour = parse_hex_colour(colour_text);
        if (!colour) {
            return std::unexpected("invalid colour " + base::quote_text(colour_text) +
                                   " for theme key " + base::quote_text(key_text));
        }
        result.colours_[static_cast<std::size_t>(*key)] = *colour;
    }
    return result;
}

// Sets a default theme only when there is none, so one already chosen isn't reset.
void Theme::ensure(ui::App& app) {
    if (!app.has_global<Theme>()) app.set_global(Theme());
}

// Needs a mutable app because the first call may create the theme.
const Theme& Theme::global(ui::App& app) {
    ensure(app);
    return app.global<Theme>();
}

void Theme::change(ThemeMode mode, ui::App& app) {
    ensure(app);
    // Only the mode is written; both configs stay, so switching back finds them as they were.
    app.update_global<Theme>([mode](Theme& theme, ui::App&) { theme.mode_ = mode; });
    app.refresh_windows();
}

void Theme::set_configs(ThemeConfig light, ThemeConfig dark, ui::App& app) {
    ensure(app);
    app.update_global<Theme>([&](Theme& theme, ui::App&) {
        theme.light_ = std::move(light);
        theme.dark_ = std::move(dark);
    });
    app.refresh_windows();
}

}  // namespace platform::kit
