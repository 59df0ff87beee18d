#pragma once
// The recently used colours of the colour controls: six slots that the application keeps. The
// application installs the store's two operations as a global; the controls only call them.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/ui/app.hpp"

namespace ui {

// One colour as red, green and blue, or an empty slot.
using ColourSlot = std::optional<std::array<std::uint8_t, 3>>;
using RecentColours = std::array<ColourSlot, 6>;

// The application global: `load` gives the six slots, `save` replaces them.
struct RecentColorsStore {
    RecentColours (*load)(platform::ui::App& app) = nullptr;
    void (*save)(const RecentColours& colours, platform::ui::App& app) = nullptr;
};

// The installed store's six slots; all empty without a store.
RecentColours load_recent_colours(platform::ui::App& app);

// Hands the six slots to the installed store; does nothing without one.
void save_recent_colours(const RecentColours& colours, platform::ui::App& app);

// The slots with `colour` first: a slot holding it moves to the front, otherwise the others
// move down one and the last falls off.
RecentColours with_recent_colour(const RecentColours& colours, std::array<std::uint8_t, 3> colour);
// The same on the installed store's slots, saved back.
void remember_recent_colour(std::array<std::uint8_t, 3> colour, platform::ui::App& app);

}  // namespace ui
