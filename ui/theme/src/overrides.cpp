/*
 * Joins the program's override lists with its accent tables and installs the results as the kit's
 * light and dark themes under one name.
 */
#include "ui/theme/overrides.hpp"

#include <algorithm>

namespace ui {

ThemeOverrides append_accent_overrides(std::span<const ColourPair> base,
                                       std::span<const ColourPair> accent_table) {
    ThemeOverrides list;
    // Accent pairs follow the base pairs, and a key present in both is kept twice.
    for (auto pairs : {base, accent_table})
        for (const auto& [key, colour] : pairs) list.emplace_back(key, colour);
    auto primary = std::ranges::find(accent_table, std::string_view("primary.background"),
                                     &ColourPair::first);
    // The caret takes the accent's colour; a table without primary.background adds no caret entry.
    if (primary != accent_table.end()) list.emplace_back("caret", primary->second);
    return list;
}

std::expected<void, std::string> install_program_themes(platform::ui::App& app,
                                                        std::string_view name) {
    using platform::kit::ThemeConfig;
    auto light = ThemeConfig::default_light().with_overrides(
        append_accent_overrides(LIGHT_THEME_OVERRIDES, LIGHT_ACCENT_OVERRIDES), std::string(name));
    if (!light) return std::unexpected(light.error());
    auto dark = ThemeConfig::default_dark().with_overrides(
        append_accent_overrides(DARK_THEME_OVERRIDES, DARK_ACCENT_OVERRIDES), std::string(name));
    if (!dark) return std::unexpected(dark.error());
    // Reached only when both configurations were built, so an error in either leaves the installed
    // themes as they were.
    platform::kit::Theme::set_configs(std::move(*light), std::move(*dark), app);
    return {};
}

}  // namespace ui
