#pragma once
// Where the desktop puts a window's buttons: the text of its button layout
// ("appmenu:minimize,maximize,close", the settings key org.gnome.desktop.wm.preferences
// button-layout), the buttons before the colon at the window's left edge, those after it at the
// right edge, each side in order. Names other than minimize, maximize and close (appmenu, menu,
// icon, spacer) take no button here.

#include <string_view>
#include <vector>

namespace platform::ui {

enum class WindowButton { Minimize, Maximize, Close };

struct WindowButtonLayout {
    std::vector<WindowButton> left;
    std::vector<WindowButton> right;

    // The layout when the desktop names none.
    static constexpr std::string_view default_text = "appmenu:minimize,maximize,close";
    static WindowButtonLayout parse(std::string_view text);

    friend bool operator==(const WindowButtonLayout&, const WindowButtonLayout&) = default;
};

}  // namespace platform::ui
