#pragma once
// The application's menus inside a window, first in a title bar's leading group: one button per
// menu, or in the compact form one "Menu" button opening every menu as a submenu of a menu bar
// (Left and Right go from menu to menu once one is open). The menus are read from the
// application at every render; choosing an entry dispatches a clone of its action from the
// element that had the focus when the menu was built. F10 opens the first button's menu (the
// "Menu" button's, which is a tab stop whose tooltip shows the key) from anywhere in the window,
// and Escape gives the focus back to where it was.

#include "platform/ui/element.hpp"
#include "platform/ui/window.hpp"

namespace ui::chrome {

struct MenuStrip {
    bool compact = false;

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;
};

}  // namespace ui::chrome
