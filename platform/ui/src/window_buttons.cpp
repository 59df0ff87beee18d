/*
 * Parses a title bar button layout, a comma-separated list for each side of a colon, into the
 * buttons to show left and right.
 */
#include "platform/ui/window_buttons.hpp"

#include <algorithm>
#include <optional>

namespace platform::ui {

namespace {

// Keeps the order given, trims spaces, and skips unknown names and repeats: "close, menu,close"
// gives just Close.
std::vector<WindowButton> buttons_of(std::string_view side) {
    std::vector<WindowButton> buttons;
    while (!side.empty()) {
        const std::size_t comma = side.find(',');
        std::string_view name = side.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        std::optional<WindowButton> button;
        if (name == "minimize") button = WindowButton::Minimize;
        if (name == "maximize") button = WindowButton::Maximize;
        if (name == "close") button = WindowButton::Close;
        if (button && std::find(buttons.begin(), buttons.end(), *button) == buttons.end()) buttons.push_back(*button);
        side = comma == std::string_view::npos ? std::string_view() : side.substr(comma + 1);
    }
    return buttons;
}

}  // namespace

// "close:minimize,maximize" puts Close on the left and the other two on the right. Without a colon
// the whole text is the left side.
WindowButtonLayout WindowButtonLayout::parse(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {buttons_of(text), {}};
    return {buttons_of(text.substr(0, colon)), buttons_of(text.substr(colon + 1))};
}

}  // namespace platform::ui
