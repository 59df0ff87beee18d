#pragma once
// Keystrokes in the key map's notation: modifier words joined by "-" (ctrl, alt, shift, cmd,
// secondary, fn), then the key: a lower-case letter, a digit, a named key ("space", "left",
// "right", "up", "down", "home", "end", "pageup", "pagedown", "backspace", "delete", "escape",
// "enter", "tab", "insert", "f1" to "f24") or a punctuation key by its own character.
// "cmd--" is command plus minus. On Linux "cmd" and "secondary" mean Ctrl.

#include <expected>
#include <string>
#include <string_view>

namespace platform::ui {

struct Modifiers {
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool platform = false;  // "cmd" and "secondary": the Ctrl key of Linux desktops
    bool function = false;

    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct Keystroke {
    Modifiers modifiers;
    std::string key;

    static std::expected<Keystroke, std::string> parse(std::string_view text);
    // The notation, modifiers in the order ctrl, cmd, alt, shift, fn.
    std::string text() const;
    // Whether a press of `pressed` triggers this keystroke: Ctrl and "cmd" are one key here.
    // With shift_optional (a character that Shift produced) Shift need not be in this one.
    bool matches(const Keystroke& pressed, bool shift_optional = false) const;

    friend bool operator==(const Keystroke&, const Keystroke&) = default;
};

}  // namespace platform::ui
