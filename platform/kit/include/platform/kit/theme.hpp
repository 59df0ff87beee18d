#pragma once
// The kit's theme: colour sets keyed by theme keys ("primary.background"), the default light
// and dark sets, override lists laid over a set, and the Theme global that holds the light
// and dark sets in use with the current mode.

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/color.hpp"

namespace platform::kit {

enum class ThemeKey {
    Background,
    Foreground,
    Border,
    InputBorder,
    Overlay,
    Ring,
    Caret,
    SelectionBackground,
    PopoverBackground,
    PopoverForeground,
    MutedBackground,
    MutedForeground,
    AccentBackground,
    AccentForeground,
    SecondaryBackground,
    SecondaryForeground,
    SecondaryHoverBackground,
    SecondaryActiveBackground,
    PrimaryBackground,
    PrimaryForeground,
    PrimaryHoverBackground,
    PrimaryActiveBackground,
    DangerBackground,
    DangerForeground,
    DangerHoverBackground,
    DangerActiveBackground,
    ButtonDangerBackground,
    ButtonDangerForeground,
    ButtonDangerHoverBackground,
    ButtonDangerActiveBackground,
    TitleBarBackground,
    TitleBarBorder,
    SidebarBackground,
    SidebarForeground,
    SidebarBorder,
    SidebarAccentBackground,
    SidebarAccentForeground,
    SwitchBackground,
    ListHoverBackground,
    ScrollbarThumbBackground,
};
inline constexpr std::size_t theme_key_count =
    static_cast<std::size_t>(ThemeKey::ScrollbarThumbBackground) + 1;

// The key's text: "primary.hover.background".
std::string_view theme_key_name(ThemeKey key);
std::optional<ThemeKey> parse_theme_key(std::string_view name);

// "#rrggbb" (opaque) or "#rrggbbaa", digits of either case; anything else is no colour.
std::optional<ui::Hsla> parse_hex_colour(std::string_view text);

enum class ThemeMode { Light, Dark };

// (key text, colour text) pairs, as the program writes them.
using ThemeOverrides = std::vector<std::pair<std::string, std::string>>;

class ThemeConfig {
  public:
    static ThemeConfig default_light();
    static ThemeConfig default_dark();

    const std::string& name() const { return name_; }
    ThemeMode mode() const { return mode_; }
    ui::Hsla colour(ThemeKey key) const { return colours_[static_cast<std::size_t>(key)]; }

    // This set with each pair's key set to its colour, later pairs winning, named name. A pair
    // whose key the kit does not know or whose colour is not a hex colour fails the whole list
    // with a text that names it: `unknown theme key "<key>"`,
    // `invalid colour "<colour>" for theme key "<key>"`.
    std::expected<ThemeConfig, std::string> with_overrides(const ThemeOverrides& overrides,
                                                           std::string name) const;

    friend bool operator==(const ThemeConfig&, const ThemeConfig&) = default;

  private:
    ThemeConfig(std::string name, ThemeMode mode) : name_(std::move(name)), mode_(mode) {}
    std::string name_;
    ThemeMode mode_;
    std::array<ui::Hsla, theme_key_count> colours_{};
};

// The application's theme, a global: the light and dark sets in use and the current mode.
class Theme {
  public:
    // The theme global, made from the kit's default sets in light mode when there is none yet.
    static const Theme& global(ui::App& app);
    // Sets the mode and draws every window again.
    static void change(ThemeMode mode, ui::App& app);
    // Installs the sets of the two modes and draws every window again.
    static void set_configs(ThemeConfig light, ThemeConfig dark, ui::App& app);

    ThemeMode mode() const { return mode_; }
    bool is_dark() const { return mode_ == ThemeMode::Dark; }
    const ThemeConfig& light() const { return light_; }
    const ThemeConfig& dark() const { return dark_; }
    // The set of the current mode.
    const ThemeConfig& config() const { return is_dark() ? dark_ : light_; }
    ui::Hsla colour(ThemeKey key) const { return config().colour(key); }

  private:
    Theme() : light_(ThemeConfig::default_light()), dark_(ThemeConfig::default_dark()) {}
    static void ensure(ui::App& app);
    ThemeMode mode_ = ThemeMode::Light;
    ThemeConfig light_;
    ThemeConfig dark_;
};

}  // namespace platform::kit
