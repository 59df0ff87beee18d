#pragma once
// PlatformWindow: a desktop window as the framework sees it. It reports when it wants a frame
// (exposed, resized, or asked to by request_frame) and shows the scenes it is given.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/events.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/geometry.hpp"

namespace platform::ui {

class AccessibilityTree;
class Scene;
enum class Appearance;
enum class Cursor;

// A window edge or corner to resize from.
enum class Edge { Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };

struct PlatformWindowOptions {
    Size size{1024, 700};
    std::optional<Point> origin;  // none: centred on the primary display
    Size min_size;
    std::string title;
    std::string app_id;
    bool frameless = true;
    bool focus = true;
    bool show = true;
    bool movable = true;
    bool resizable = true;
    bool minimizable = true;
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // The content area in logical pixels and the factor from those to device pixels.
    virtual Size content_size() const = 0;
    virtual float scale_factor() const = 0;
    virtual Appearance appearance() const = 0;
    virtual Point pointer_position() const = 0;

    virtual void set_title(std::string_view title) = 0;
    virtual void activate() = 0;
    virtual void minimize() = 0;
    // Toggles maximised.
    virtual void zoom() = 0;
    virtual bool is_maximized() const = 0;
    virtual void toggle_fullscreen() = 0;
    virtual bool is_fullscreen() const = 0;
    virtual void close() = 0;
    // Whether the window lacks the desktop's decorations, so that the program draws its own
    // window controls and resize edges.
    virtual bool is_frameless() const = 0;
    virtual void start_system_move() = 0;
    virtual void start_system_resize(Edge edge) = 0;

    // Asks for one more frame soon; the frame callback runs then.
    virtual void request_frame() = 0;
    // Shows the scene; it stays valid until the next present or close.
    virtual void present(const Scene& scene) = 0;
    // The accessibility tree of the frame just presented, for assistive technology.
    virtual void update_accessibility(std::shared_ptr<const AccessibilityTree>) {}
    // After each frame: the focused text input's caret in window coordinates, or none when no
    // text input has focus, for the desktop's input method.
    virtual void set_text_input(std::optional<Bounds>) {}

    // on_frame runs when the window wants a frame, on_close when the user closes it, and
    // on_appearance when its light or dark appearance changes.
    virtual void set_callbacks(Fn<void()> on_frame, Fn<void()> on_close, Fn<void()> on_appearance) = 0;

    // on_activated runs when the window becomes the desktop's focused window.
    virtual void set_activation_handler(Fn<void()> on_activated) = 0;

    // Pointer input: on_input receives the window's events as they come.
    virtual void set_input_handler(Fn<void(const InputEvent&)> on_input) = 0;
    virtual void set_cursor(Cursor cursor) = 0;
    // Two presses closer than these in time and distance count as one multiple click.
    virtual std::chrono::milliseconds double_click_interval() const = 0;
    virtual float double_click_distance() const = 0;
};

}  // namespace platform::ui
