/*
 * Splits a keystroke into modifiers and key at its last dash, reduces the modifiers to three flags
 * and writes those before the key's display text. The flags fix the order and drop repeats, so
 * "shift-ctrl-a" and "ctrl-cmd-shift-a" both give "Ctrl+Shift+A".
 */
#include "ui/components/keystroke.hpp"

#include <array>
#include <utility>

#include "base/case_mapping.hpp"

namespace ui {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> special_keys{{
    {"up", "↑"},
    {"down", "↓"},
    {"left", "←"},
    {"right", "→"},
    {"enter", "Enter"},
    {"backspace", "Backspace"},
    {"delete", "Delete"},
    {"escape", "Esc"},
    {"tab", "Tab"},
    {"space", "Space"},
}};

std::string key_text(std::string_view key) {
    for (const auto& [name, shown] : special_keys) {
        if (key == name) return std::string(shown);
    }
    // A name outside the table is put in upper case whole: "f5" gives "F5".
    return base::to_upper(key);
}

}  // namespace

std::string keystroke_text(std::string_view keystroke) {
    std::string_view key = keystroke;
    std::string_view modifiers;
    // Here the key is itself a dash: "cmd--" gives the key "-" and the modifiers "cmd". A lone "-"
    // skips both branches and stays the key.
    if (keystroke.ends_with("--")) {
        key = "-";
        modifiers = keystroke.substr(0, keystroke.size() - 2);
    } else if (const std::size_t dash = keystroke.rfind('-');
               keystroke != "-" && dash != std::string_view::npos) {
        key = keystroke.substr(dash + 1);
        modifiers = keystroke.substr(0, dash);
    }

    bool ctrl = false, alt = false, shift = false;
    while (!modifiers.empty()) {
        const std::size_t dash = modifiers.find('-');
        // Without a further dash the position is npos, and substr takes the whole rest as the last
        // name.
        const std::string_view name = modifiers.substr(0, dash);
        ctrl |= name == "ctrl" || name == "cmd" || name == "secondary";
        alt |= name == "alt";
        shift |= name == "shift";
        modifiers =
            dash == std::string_view::npos ? std::string_view{} : modifiers.substr(dash + 1);
    }

    std::string text;
    for (const auto& [set, name] : {std::pair{ctrl, "Ctrl+"}, {alt, "Alt+"}, {shift, "Shift+"}}) {
        if (set) text += name;
    }
    return text + key_text(key);
}

}  // namespace ui
