#pragma once
// The options of a new window and the handles that find windows again.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/error.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/geometry.hpp"

namespace platform::ui {

class App;
class Window;
template <class T>
class Context;

using WindowId = std::uint64_t;

struct WindowOptions {
    Size size{1024, 700};         // a "normal" window of this size, centred on the primary display
    std::optional<Point> origin;  // explicit placement instead
    Size min_size;
    std::string title;
    // The title bar is transparent with the content under it; the window buttons sit inset by
    // this much from the window's top corner on their side (window_chrome.hpp).
    bool transparent_title_bar = true;
    Point window_button_position{12, 12};
    std::string app_id;
    bool focus = true;
    bool show = true;
    bool movable = true;
    bool resizable = true;
    bool minimizable = true;
};

class AnyWindowHandle {
public:
    explicit AnyWindowHandle(WindowId id) : id_(id) {}
    WindowId id() const { return id_; }
    // Runs step(Window&, App&) on the window; "window not found" once it has closed.
    Result<void> update_any(App& app, Fn<void(Window&, App&)> step) const;
    friend bool operator==(const AnyWindowHandle&, const AnyWindowHandle&) = default;

private:
    WindowId id_;
};

// A window whose root view is an entity of type V.
template <class V>
class WindowHandle : public AnyWindowHandle {
public:
    explicit WindowHandle(WindowId id) : AnyWindowHandle(id) {}
    // Runs f(V& root, Window&, Context<V>&) -> R as an update of the root view; "window not
    // found" once the window has closed.
    template <class F>
    auto update(App& app, F&& f) const;
};

}  // namespace platform::ui
