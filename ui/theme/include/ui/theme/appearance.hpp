#pragma once
// The user's choice of appearance and the kit theme mode that follows from it. The choice only
// sets the kit mode: nothing forces the desktop's appearance.

#include <cstdint>

#include "platform/ui/app.hpp"
#include "platform/ui/platform.hpp"

namespace ui {

// The preference value: 0 system, 1 light, 2 dark.
enum class Appearance : std::uint8_t { System, Light, Dark };

// The preference byte as a choice; values above 2 count as System.
Appearance appearance_from_byte(std::uint8_t value);

// The application global holding the last choice passed to set_appearance.
struct AppearanceSetting {
    Appearance appearance = Appearance::System;
};

// Stores the choice, then sets the kit mode: light, dark, or the desktop's for System.
void set_appearance(Appearance appearance, platform::ui::App& app);

// Sets the kit theme's mode, which re-applies that mode's colours and draws every window again.
void apply_theme_mode(bool dark, platform::ui::App& app);

// A window reports the desktop's appearance changed: the kit mode follows it while the choice is
// System (or none was made); nothing happens when the mode stays the same.
void follow_system_appearance(platform::ui::Appearance system_appearance, platform::ui::App& app);

}  // namespace ui
