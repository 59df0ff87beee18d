#pragma once
// InputHandler: what a text input offers the window for text. The element registers one for
// its focus handle while it paints (Window::handle_input), for that frame; while the handle
// has focus the window hands it
//   - the text of a key press that no key listener stopped and no binding handled, the last
//     step of a key press;
//   - the desktop input method's committed text and its composition in progress.
// The caret bounds tell the input method where to show its candidates.

#include <string_view>

#include "platform/ui/fn.hpp"
#include "platform/ui/geometry.hpp"

namespace platform::ui {

class App;
class Window;

struct InputHandler {
    // Typed or committed text, in place of the selection; it ends a composition.
    Fn<void(std::string_view text, Window&, App&)> insert_text;
    // The composition shown in place of the selection until it is committed; empty when it
    // ends without text. Optional: without it compositions are not shown.
    Fn<void(std::string_view composition, Window&, App&)> set_composition;
    // The caret as painted, in window coordinates.
    Bounds caret;
};

}  // namespace platform::ui
