#pragma once
// The chrome of frameless windows, drawn by the program (absent where the desktop keeps its
// decorations, see Window::is_frameless). Both are absolutely placed: put them last in the
// window's root box, which covers the window, so that they lie above the content.
//
// window_controls(): close, minimise and maximise as three 12 px circles 8 px apart at the
// window's button position, inside the 86 px the title bar leaves for them; hidden in full
// screen. Close asks the should-close callback (Window::request_close), minimise minimises,
// maximise toggles maximised; their symbols show while the pointer is over the group, which
// blocks the mouse for the title bar beneath.
//
// resize_edges(): bands along the window's edges (4 px, corners 8 px) that hand a press to
// the desktop to resize the window from that edge or corner, with the matching cursors;
// absent in full screen.

#include "platform/ui/element.hpp"

namespace platform::ui {

struct WindowControls {
    AnyElement render(Window& window, App& app) &&;
};

struct ResizeEdges {
    AnyElement render(Window& window, App& app) &&;
};

inline WindowControls window_controls() { return {}; }
inline ResizeEdges resize_edges() { return {}; }

}  // namespace platform::ui
