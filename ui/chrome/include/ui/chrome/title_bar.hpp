#pragma once
// The program's own 48 px title bar, drawn inside the window's content: a leading group, a
// middle slot and a trailing group that folds its items into a menu when the window is narrow.
// It leaves room at its ends for the window controls where the desktop's button layout puts
// them. A press on an empty part followed by a move of 3 px or more moves the window; a double
// click on an empty part performs the desktop's title-bar double-click action.

#include <optional>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/window.hpp"
#include "ui/chrome/menu_strip.hpp"
#include "ui/widgets/menu.hpp"

namespace ui::chrome {

// A trailing element and what stands for it in the overflow menu when it does not fit.
struct TrailingItem {
    platform::ui::AnyElement element;
    std::optional<components::menu::MenuItem> entry;
};

struct TitleBar {
    std::vector<platform::ui::AnyElement> leading;
    std::vector<TrailingItem> trailing;
    std::optional<platform::ui::AnyElement> center;
    std::optional<MenuStrip> menu_strip;
    bool transparent = false;    // no background; the bottom border stays
    bool fixed_center = false;   // the middle slot keeps its content's width

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;
};

// What the bar keeps between frames under its element id: where a left press armed a window
// move, and whether the last left press landed on an empty part of the bar.
struct TitleBarPress {
    std::optional<platform::ui::Point> armed;
    bool empty_press = false;
};

// The distance a press must travel before the window moves.
inline constexpr float window_move_threshold = 3;

platform::ui::AnyElement render_title_bar(TitleBar bar, platform::ui::Window& window, platform::ui::App& app);

}  // namespace ui::chrome
