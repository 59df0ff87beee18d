#pragma once
// TestWindow: a window of a TestApp that draws when the test says so, with its scene, its
// element-tree dump and renders of its last frame.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_value.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

// The node of an element-tree dump whose global id is `id`, depth first; null when absent.
const base::JsonObject* find_dump_node(const base::JsonValue& dump, std::string_view id);

// An entry of a dump node's accessibility record: a text ("role", "label", "description",
// "value_text"), a flag ("expanded", "selected", "checked") or the number "value". None when
// the node is null, has no record or the record no such entry of that type.
std::optional<std::string> dump_accessible_text(const base::JsonObject* node, std::string_view key);
std::optional<bool> dump_accessible_flag(const base::JsonObject* node, std::string_view key);
std::optional<double> dump_accessible_number(const base::JsonObject* node, std::string_view key);

class TestWindow {
public:
    // Turns the window's element-tree dumps on.
    TestWindow(TestApp& app, AnyWindowHandle handle);

    AnyWindowHandle handle() const { return handle_; }
    bool is_open() const { return app_->app().find_window(handle_.id()) != nullptr; }
    // Aborts when the window has closed.
    Window& window() const;
    TestPlatformWindow& platform_window() const;

    // Draws one frame now.
    void draw() { platform_window().draw_frame(); }
    bool frame_requested() const { return platform_window().frame_requested(); }
    // Draws while frames are requested, at most max_frames; returns how many were drawn.
    int settle(int max_frames = 10);
    void resize(Size size) { platform_window().set_content_size(size); }
    void set_scale(float scale) { platform_window().set_scale_factor(scale); }

    // Pointer input, delivered as the platform window would. The events of one gesture (a
    // click, a drop, keystrokes) all go to its platform window, also once an event closed it.
    void simulate_mouse_down(Point at, MouseButton button = MouseButton::left(), Modifiers modifiers = {});
    void simulate_mouse_up(Point at, MouseButton button = MouseButton::left(), Modifiers modifiers = {});
    void simulate_mouse_move(Point at, std::optional<MouseButton> pressed = std::nullopt, Modifiers modifiers = {});
    // A left press and release at a point, or at the centre of the element with that global
    // id in the last frame's dump (aborts when there is none).
    void simulate_click(Point at, Modifiers modifiers = {});
    void simulate_click(std::string_view id, Modifiers modifiers = {});
    void simulate_scroll(Point at, ScrollDelta delta, Modifiers modifiers = {});
    // Files dragged over the window at a point, and dropped there.
    void simulate_file_drag(Point at, std::vector<std::filesystem::path> paths);
    void simulate_drop(Point at, std::vector<std::filesystem::path> paths);
    // Presses and releases each keystroke of a space-separated list ("cmd-z tab"); the
    // parser's error for a bad one, before anything is sent.
    std::expected<void, std::string> simulate_keystrokes(std::string_view keystrokes);
    // The centre of the element with that global id in the last frame's dump.
    std::optional<Point> center_of(std::string_view id) const;

    const Scene& scene() const { return window().scene(); }
    const base::JsonValue& dump() const { return window().dump(); }
    // The last frame's scene drawn at a scale (logical size × scale pixels).
    Pixmap render(float scale, Hsla clear = transparent_black()) const;

private:
    TestApp* app_;
    AnyWindowHandle handle_;
};

// Opens a window whose root view build(Window&, App&) -> Entity<V> makes.
template <class V, class Build>
TestWindow open_test_window(TestApp& app, const WindowOptions& options, Build&& build) {
    auto handle = app.app().open_window<V>(options, std::forward<Build>(build));
    return TestWindow(app, *handle);
}

// Renders the window's last frame at the scale and writes it as a PNG file.
std::expected<void, std::string> render_png(const Window& window, const std::filesystem::path& path,
                                            float scale);

}  // namespace platform::ui
