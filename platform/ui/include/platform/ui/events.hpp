#pragma once
// Pointer and key events as elements and window-wide listeners receive them, and the two
// dispatch phases. Positions are in window coordinates (logical pixels).

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/geometry.hpp"
#include "platform/ui/keystroke.hpp"

namespace platform::ui {

// Capture runs first, from the back of the paint order to the front; bubble runs back from
// the front.
enum class Phase { Capture, Bubble };

enum class NavigationDirection { Back, Forward };

struct MouseButton {
    enum class Kind { Left, Right, Middle, Navigate };
    Kind kind = Kind::Left;
    NavigationDirection direction = NavigationDirection::Back;  // for Navigate only

    static constexpr MouseButton left() { return {Kind::Left}; }
    static constexpr MouseButton right() { return {Kind::Right}; }
    static constexpr MouseButton middle() { return {Kind::Middle}; }
    static constexpr MouseButton navigate(NavigationDirection d) { return {Kind::Navigate, d}; }
    friend bool operator==(const MouseButton&, const MouseButton&) = default;
};

struct MouseDownEvent {
    MouseButton button;
    Point position;
    Modifiers modifiers;
    int click_count = 1;  // counted by the window: 2 for a double press, 3 for a triple
};

struct MouseUpEvent {
    MouseButton button;
    Point position;
    Modifiers modifiers;
    int click_count = 1;  // the count of the press this release ends
};

struct MouseMoveEvent {
    Point position;
    std::optional<MouseButton> pressed_button;
    Modifiers modifiers;
};

// A press and a release on the same element.
struct ClickEvent {
    enum class Origin { Mouse, Keyboard };
    MouseDownEvent down;
    MouseUpEvent up;
    Origin origin = Origin::Mouse;

    int click_count() const { return down.click_count; }
    const Modifiers& modifiers() const { return up.modifiers; }
    bool is_keyboard() const { return origin == Origin::Keyboard; }
};

// A wheel or touchpad scroll: exact pixels, or lines (wheel notches) that each reader turns
// into pixels at its own line height. Positive y moves the content down (scrolls up).
struct ScrollDelta {
    enum class Kind { Pixels, Lines };
    Kind kind = Kind::Pixels;
    Point value;

    static ScrollDelta pixels(Point p) { return {Kind::Pixels, p}; }
    static ScrollDelta lines(Point l) { return {Kind::Lines, l}; }
    Point pixel_delta(float line_height) const {
        return kind == Kind::Pixels ? value : Point{value.x * line_height, value.y * line_height};
    }
};

struct ScrollWheelEvent {
    Point position;
    ScrollDelta delta;
    Modifiers modifiers;
};

// Files dragged in from another program: the payload of external drops.
struct ExternalPaths {
    std::vector<std::filesystem::path> paths;
};

// An external file drag over the window, from its entry to its drop or its leaving.
struct FileDragEvent {
    enum class Stage { Entered, Moved, Left, Dropped };
    Stage stage = Stage::Entered;
    Point position;
    ExternalPaths paths;  // empty when Left
};

// A key press: the key's name in lower case ("enter", "a", "ä", "-") with the modifiers held,
// and the text it types, if any.
struct KeyDownEvent {
    Keystroke keystroke;
    std::optional<std::string> key_char;
    bool is_held = false;  // a repeat while the key stays down
    // The key is a character without case that Shift produced ("+" from Shift+= on a US
    // layout): bindings match it with or without Shift.
    bool shifted_character = false;
};

struct KeyUpEvent {
    Keystroke keystroke;
};

// Text from the desktop's input method: what it commits, then the composition in progress
// (empty when none is).
struct InputMethodEvent {
    std::string commit;
    std::string composition;
};

// What a platform window reports; the window fills in click counts.
using InputEvent = std::variant<MouseDownEvent, MouseUpEvent, MouseMoveEvent, ScrollWheelEvent, KeyDownEvent,
                                KeyUpEvent, FileDragEvent, InputMethodEvent>;

}  // namespace platform::ui
