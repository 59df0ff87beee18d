#pragma once
// The lists the program lays over the kit's default light and dark themes so that the kit's own
// widgets wear the program's colours and accent.

#include <array>
#include <expected>
#include <span>
#include <string>

#include "platform/kit/theme.hpp"
#include "ui/theme/colours.hpp"

namespace ui {

using platform::kit::ThemeOverrides;

inline constexpr std::array<ColourPair, 6> DARK_ACCENT_OVERRIDES = {{
    {"primary.active.background", "#c42d31"},
    {"primary.background", "#cf3236"},
    {"primary.foreground", "#ffffff"},
    {"primary.hover.background", "#d93a3e"},
    {"ring", "#e0474b99"},
    {"selection.background", "#cf32364d"},
}};

inline constexpr std::array<ColourPair, 6> LIGHT_ACCENT_OVERRIDES = {{
    {"primary.active.background", "#ad080c"},
    {"primary.background", "#d70a0f"},
    {"primary.foreground", "#ffffff"},
    {"primary.hover.background", "#c2090d"},
    {"ring", "#d70a0f80"},
    {"selection.background", "#d70a0f29"},
}};

inline constexpr std::array<ColourPair, 6> LIGHT_THEME_OVERRIDES = {{
    {"overlay", "#0000005c"},
    {"title_bar.background", "#f4f4f5"},
    {"title_bar.border", "#d9d9dc"},
    {"sidebar.background", "#f4f4f5"},
    {"sidebar.border", "#d9d9dc"},
    {"sidebar.accent.background", "#e4e4e7"},
}};

inline constexpr std::array<ColourPair, 21> DARK_THEME_OVERRIDES = {{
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
}};

// The base pairs, then the accent pairs, then ("caret", the accent's "primary.background") when
// the accent table has that key.
ThemeOverrides append_accent_overrides(std::span<const ColourPair> base,
                                       std::span<const ColourPair> accent_table);

// Lays the program's light and dark lists over the kit's default sets and installs the results,
// both named `name`, as the kit theme's two sets. The shell runs it once at start-up, before
// set_appearance.
std::expected<void, std::string> install_program_themes(platform::ui::App& app,
                                                        std::string_view name = "Lumora");

}  // namespace ui
