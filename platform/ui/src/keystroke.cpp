#include "platform/ui/keystroke.hpp"

#include <array>

namespace platform::ui {

namespace {

constexpr std::array<std::string_view, 14> kNamedKeys{
    "space", "left",   "right",     "up",     "down",  "home", "end",
    "pageup", "pagedown", "backspace", "delete", "escape", "enter", "tab",
};

bool is_function_key(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'f') return false;
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return key[1] != '0' && n >= 1 && n <= 24;
}

bool is_key(std::string_view key) {
    if (key.size() == 1) {
        char c = key[0];
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               (c > ' ' && c < 0x7f && !(c >= 'A' && c <= 'Z'));
    }
    if (key == "insert" || is_function_key(key)) return true;
    for (std::string_view named : kNamedKeys)
        if (key == named) return true;
    return false;
}

bool* modifier_flag(Modifiers& m, std::string_view word) {
    if (word == "ctrl") return &m.control;
    if (word == "alt") return &m.alt;
    if (word == "shift") return &m.shift;
    if (word == "cmd" || word == "secondary") return &m.platform;
    if (word == "fn") return &m.function;
    return nullptr;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

std::expected<Keystroke, std::string> Keystroke::parse(std::string_view text) {
    auto fail = [&](std::string reason) {
        return std::unexpected("invalid keystroke " + quoted(text) + ": " + reason);
    };
    Keystroke stroke;
    std::string_view rest = text;
    // A "-" at the start of what is left is the key itself ("cmd--").
    for (std::size_t dash; (dash = rest.find('-')) != std::string_view::npos && dash > 0;) {
        std::string_view word = rest.substr(0, dash);
        bool* flag = modifier_flag(stroke.modifiers, word);
        if (!flag) return fail("unknown modifier " + quoted(word));
        if (*flag) return fail("repeated modifier " + quoted(word));
        *flag = true;
        rest.remove_prefix(dash + 1);
    }
    if (rest.empty()) return fail("no key");
    if (!is_key(rest)) return fail("unknown key " + quoted(rest));
    stroke.key = std::string(rest);
    return stroke;
}

std::string Keystroke::text() const {
    std::string out;
    if (modifiers.control) out += "ctrl-";
    if (modifiers.platform) out += "cmd-";
    if (modifiers.alt) out += "alt-";
    if (modifiers.shift) out += "shift-";
    if (modifiers.function) out += "fn-";
    return out + key;
}

bool Keystroke::matches(const Keystroke& pressed, bool shift_optional) const {
    const Modifiers& a = modifiers;
    const Modifiers& b = pressed.modifiers;
    const bool shift = a.shift == b.shift || (shift_optional && b.shift);
    return key == pressed.key && a.alt == b.alt && shift &&
           a.function == b.function && (a.control || a.platform) == (b.control || b.platform);
}

}  // namespace platform::ui
