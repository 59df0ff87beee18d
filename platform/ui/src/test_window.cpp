/*
 * Drives a window from a test: simulated input enters through the platform window as events,
 * settle draws the frames asked for, and elements are found by id in the JSON dump, whose bounds
 * give the point to click. The window is looked up by its handle when needed, so using a closed
 * one ends in a fatal error, not a dangling reference. The scene can also be rendered to a pixmap
 * or a PNG.
 */
#include "platform/ui/test_window.hpp"

namespace platform::ui {

TestWindow::TestWindow(TestApp& app, AnyWindowHandle handle) : app_(&app), handle_(handle) {
    // Finding elements by id reads the dump, so center_of and clicks by id depend on this.
    window().set_dump_enabled(true);
}

// Don't keep the reference across input or frames that may close the window; call this again.
Window& TestWindow::window() const {
    Window* window = app_->app().find_window(handle_.id());
    if (!window) detail::fatal("test window used after it closed", "");
    return *window;
}

TestPlatformWindow& TestWindow::platform_window() const {
    // The cast holds because TestApp runs on a TestPlatform, whose open_window makes windows of
    // this type.
    return static_cast<TestPlatformWindow&>(window().platform_window());
}

// The limit ends the loop for a window that keeps asking for frames, as an animation would, so a
// result equal to max_frames may mean that it has not settled. A frame may close the window, hence
// is_open before frame_requested.
int TestWindow::settle(int max_frames) {
    int drawn = 0;
    while (drawn < max_frames && is_open() && frame_requested()) {
        draw();
        ++drawn;
    }
    return drawn;
}

void TestWindow::simulate_mouse_down(Point at, MouseButton button, Modifiers modifiers) {
    platform_window().send_input(MouseDownEvent{button, at, modifiers});
}

void TestWindow::simulate_mouse_up(Point at, MouseButton button, Modifiers modifiers) {
    platform_window().send_input(MouseUpEvent{button, at, modifiers});
}

void TestWindow::simulate_mouse_move(Point at, std::optional<MouseButton> pressed, Modifiers modifiers) {
    platform_window().send_input(MouseMoveEvent{at, pressed, modifiers});
}

void TestWindow::simulate_scroll(Point at, ScrollDelta delta, Modifiers modifiers) {
    platform_window().send_input(ScrollWheelEvent{at, delta, modifiers});
}

void TestWindow::simulate_file_drag(Point at, std::vector<std::filesystem::path> paths) {
    platform_window().send_input(FileDragEvent{FileDragEvent::Stage::Entered, at, {std::move(paths)}});
}

// A gesture of several events goes on to the platform window that took its first one: a window
// closed by one of them takes the rest as a closed window does.
void TestWindow::simulate_drop(Point at, std::vector<std::filesystem::path> paths) {
    TestPlatformWindow& platform = platform_window();
    // Copies the paths, since the drop event below still needs them.
    platform.send_input(FileDragEvent{FileDragEvent::Stage::Entered, at, {paths}});
    platform.send_input(FileDragEvent{FileDragEvent::Stage::Dropped, at, {std::move(paths)}});
}

void TestWindow::simulate_click(Point at, Modifiers modifiers) {
    TestPlatformWindow& platform = platform_window();
    platform.send_input(MouseDownEvent{MouseButton::left(), at, modifiers});
    platform.send_input(MouseUpEvent{MouseButton::left(), at, modifiers});
}

void TestWindow::simulate_click(std::string_view id, Modifiers modifiers) {
    auto at = center_of(id);
    if (!at) detail::fatal("no element to click: ", id);
    simulate_click(*at, modifiers);
}

namespace {

// The text a key types: its character, unless a shortcut modifier is held.
std::optional<std::string> typed_text(const Keystroke& k) {
    if (k.modifiers.control || k.modifiers.platform || k.modifiers.function) return std::nullopt;
    if (k.key == "space") return " ";
    if (k.key.size() != 1) return std::nullopt;
    char c = k.key[0];
    // Shift turns a to z into capitals, so shift-a types "A"; other characters are typed as they
    // stand.
    if (k.modifiers.shift && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, c);
}

}  // namespace

// Searches depth first, a node before its children, so of duplicate ids the first in that order
// wins. The result points into the given tree and must not outlive it.
const base::JsonObject* find_dump_node(const base::JsonValue& node, std::string_view id) {
    const base::JsonObject* object = node.as_object();
    if (!object) return nullptr;
    if (const base::JsonValue* own = object->find("id"); own && own->as_string() && *own->as_string() == id) {
        return object;
    }
    if (const base::JsonValue* children = object->find("children")) {
        for (const base::JsonValue& child : *children->as_array()) {
            if (const base::JsonObject* found = find_dump_node(child, id)) return found;
        }
    }
    return nullptr;
}

namespace {

// Null for a null node, a missing record or one that is not an object, so the result of a failed
// find_dump_node can be passed straight to the readers below.
const base::JsonValue* accessible_entry(const base::JsonObject* node, std::string_view key) {
    const base::JsonValue* record = node ? node->find("accessibility") : nullptr;
    return record && record->as_object() ? record->as_object()->find(key) : nullptr;
}

}  // namespace

std::optional<std::string> dump_accessible_text(const base::JsonObject* node, std::string_view key) {
    const base::JsonValue* entry = accessible_entry(node, key);
    // A missing entry and one of another type both read as no value.
    if (!entry || !entry->as_string()) return std::nullopt;
    return *entry->as_string();
}

std::optional<bool> dump_accessible_flag(const base::JsonObject* node, std::string_view key) {
    const base::JsonValue* entry = accessible_entry(node, key);
    if (!entry || !entry->as_bool()) return std::nullopt;
    return *entry->as_bool();
}

std::optional<double> dump_accessible_number(const base::JsonObject* node, std::string_view key) {
    const base::JsonValue* entry = accessible_entry(node, key);
    if (!entry || entry->as_string() || entry->as_bool()) return std::nullopt;
    return entry->as_double();
}

// Parses the whole string before sending anything, so a bad keystroke at its end leaves the window
// untouched. Runs of spaces count as one: "a  b" is two keystrokes.
std::expected<void, std::string> TestWindow::simulate_keystrokes(std::string_view keystrokes) {
    std::vector<Keystroke> parsed;
    std::size_t at = 0;
    while (at < keystrokes.size()) {
        std::size_t end = keystrokes.find(' ', at);
        if (end == std::string_view::npos) end = keystrokes.size();
        if (end > at) {
            auto k = Keystroke::parse(keystrokes.substr(at, end - at));
            if (!k) return std::unexpected(std::move(k.error()));
            parsed.push_back(std::move(*k));
        }
        at = end + 1;
    }
    TestPlatformWindow& platform = platform_window();
    for (const Keystroke& k : parsed) {
        // Shift with a punctuation key stands for the character it produces ("shift-+").
        const bool shifted = k.modifiers.shift && k.key.size() == 1 && !(k.key[0] >= 'a' && k.key[0] <= 'z');
        platform.send_input(KeyDownEvent{k, typed_text(k), false, shifted});
        platform.send_input(KeyUpEvent{k});
    }
    return {};
}

std::optional<Point> TestWindow::center_of(std::string_view id) const {
    const base::JsonObject* node = find_dump_node(dump(), id);
    if (!node) return std::nullopt;
    // Bounds are x, y, width and height: 10, 20, 100, 40 has its centre at 60, 40.
    const base::JsonArray& b = *node->find("bounds")->as_array();
    return Point{float(*b[0].as_double() + *b[2].as_double() / 2), float(*b[1].as_double() + *b[3].as_double() / 2)};
}

Pixmap TestWindow::render(float scale, Hsla clear) const {
    return render_scene(scene(), window().viewport_size(), scale, clear);
}

std::expected<void, std::string> render_png(const Window& window, const std::filesystem::path& path,
                                            float scale) {
    // Clears to transparent, so places the scene does not paint stay see-through in the picture.
    return write_png(render_scene(window.scene(), window.viewport_size(), scale, transparent_black()), path);
}

}  // namespace platform::ui
