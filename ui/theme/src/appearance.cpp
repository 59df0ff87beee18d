/*
 * Turns a stored light, dark or system choice into the kit's theme mode. Setting a choice applies
 * it at once; a change of the system appearance is resolved against the stored choice, so a fixed
 * light or dark outweighs it.
 */
#include "ui/theme/appearance.hpp"

#include "platform/kit/theme.hpp"

namespace ui {
namespace {

bool dark_for(Appearance choice, platform::ui::Appearance system) {
    switch (choice) {
        case Appearance::Light: return false;
        case Appearance::Dark: return true;
        case Appearance::System: break;
    }
    return system == platform::ui::Appearance::Dark;
}

}  // namespace

Appearance appearance_from_byte(std::uint8_t value) {
    // Bytes above 2, such as 3, fall back to System.
    return value <= 2 ? static_cast<Appearance>(value) : Appearance::System;
}

void set_appearance(Appearance appearance, platform::ui::App& app) {
    app.set_global(AppearanceSetting{appearance});
    apply_theme_mode(dark_for(appearance, app.platform().appearance()), app);
}

void apply_theme_mode(bool dark, platform::ui::App& app) {
    using platform::kit::ThemeMode;
    platform::kit::Theme::change(dark ? ThemeMode::Dark : ThemeMode::Light, app);
}

void follow_system_appearance(platform::ui::Appearance system_appearance, platform::ui::App& app) {
    const AppearanceSetting* setting = app.try_global<AppearanceSetting>();
    const bool dark = dark_for(setting ? setting->appearance : Appearance::System, system_appearance);
    // Skips the theme change when the mode already matches, as when Dark is chosen and the system
    // turns light.
    if (platform::kit::Theme::global(app).is_dark() != dark) apply_theme_mode(dark, app);
}

}  // namespace ui
