/*
 * Turns keystrokes into the text shown to users, such as "Ctrl+Shift+Z". Modifiers are written in
 * a fixed order, followed by the key's display name; first_shortcut_text() does this for the first
 * binding the keymap lists for an action.
 */
#include "platform/kit/shortcut_text.hpp"

#include <string_view>
#include <utility>

namespace platform::kit {

namespace {

constexpr std::pair<std::string_view, std::string_view> named_keys[] = {
    {"space", "Space"},     {"left", "Left"},
    {"right", "Right"},     {"up", "Up"},
    {"down", "Down"},       {"home", "Home"},
    {"end", "End"},         {"pageup", "PgUp"},
    {"pagedown", "PgDown"}, {"backspace", "Backspace"},
    {"delete", "Delete"},   {"escape", "Esc"},
    {"enter", "Enter"},     {"tab", "Tab"},
    {"insert", "Insert"},
};

// A name missing from the table keeps its spelling apart from an upper-case first letter. Only
// ASCII a to z is changed, so the bytes of other characters stay intact.
std::string key_text(std::string_view key) {
    for (auto [name, shown] : named_keys) {
        if (key == name) return std::string(shown);
    }
    std::string shown(key);
    // Letters and the "f" of function keys ("f12" is "F12") in upper case.
    if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z')
        shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
    return shown;
}

}  // namespace

std::string shortcut_text(const ui::Keystroke& keystroke) {
    const ui::Modifiers& m = keystroke.modifiers;
    std::string text;
    // Either modifier gives a single "Ctrl+", even when both are set.
    if (m.control || m.platform) text += "Ctrl+";
    if (m.alt) text += "Alt+";
    if (m.shift) text += "Shift+";
    if (m.function) text += "Fn+";
    return text + key_text(keystroke.key);
}

std::optional<std::string> first_shortcut_text(const ui::Keymap& keymap, const ui::Action& action) {
    auto bindings = keymap.bindings_for(action);
    // An action without bindings has no text, which callers can tell from an empty string.
    if (bindings.empty()) return std::nullopt;
    return shortcut_text(bindings.front()->keystroke());
}

}  // namespace platform::kit
