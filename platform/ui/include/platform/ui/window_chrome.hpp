#pragma once
// The chrome of frameless windows, drawn by the program (absent where the desktop keeps its
// decorations, see Window::is_frameless). Both are absolutely placed: put them after the
// window's content, in a box that covers the window, so that they lie above it.
//
// window_controls(look): the window's buttons where the desktop's button layout puts them
// (Platform::window_button_layout): round symbolic buttons of window_button_size px,
// window_button_gap apart, inset from the window's top corner on their side by the window's
// button position; minimise, maximise (restore while maximised) and close, each with its
// accessible name; minimise only in minimizable windows; hidden in full screen. Close asks the
// should-close callback (Window::request_close), minimise minimises, maximise toggles
// maximised. Each button blocks the mouse for the title bar beneath; hovered and pressed it
// shows the look's fills.
//
// window_control_slots(): the room a title bar leaves at its left and right ends for them.
//
// resize_edges(): bands along the window's edges (4 px, corners 8 px) that hand a press to
// the desktop to resize the window from that edge or corner, with the matching cursors;
// absent in full screen.

#include <string>

#include "platform/ui/color.hpp"
#include "platform/ui/element.hpp"

namespace platform::ui {

inline constexpr float window_button_size = 24;
inline constexpr float window_button_gap = 6;

struct WindowControlsLook {
    Hsla symbol = hsla(0, 0, 0, 0.8f);
    Hsla hover = hsla(0, 0, 0, 0.08f);
    Hsla pressed = hsla(0, 0, 0, 0.16f);
    std::string minimize = "Minimize";
    std::string maximize = "Maximize";
    std::string restore = "Restore";
    std::string close = "Close";
};

struct TitleBarSlots {
    float left = 0;
    float right = 0;
    friend bool operator==(const TitleBarSlots&, const TitleBarSlots&) = default;
};
TitleBarSlots window_control_slots(const Window& window, App& app);

struct WindowControls {
    WindowControlsLook look;
    AnyElement render(Window& window, App& app) &&;
};

struct ResizeEdges {
    AnyElement render(Window& window, App& app) &&;
};

inline WindowControls window_controls(WindowControlsLook look = {}) { return {std::move(look)}; }
inline ResizeEdges resize_edges() { return {}; }

}  // namespace platform::ui
