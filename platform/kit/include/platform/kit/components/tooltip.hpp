#pragma once
// The kit's tooltip: a short text and, when an action is named, the keystroke of the action's
// first binding as the kit shows keystrokes ("Ctrl+Z"), in a small raised box.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/action.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/fn.hpp"

namespace platform::kit {

struct Tooltip {
    std::string text;
    std::optional<std::string> keystroke;

    ui::AnyElement render(ui::Window& window, ui::Context<Tooltip>& cx);
};

using TooltipBuilder = ui::Fn<ui::AnyView(ui::Window&, ui::App&)>;

// A builder for Div::tooltip: each showing makes a fresh Tooltip with the text and the
// keystroke bound to action at that moment (none when it is unbound or not given).
TooltipBuilder tooltip(std::string text, std::unique_ptr<ui::Action> action = nullptr);

}  // namespace platform::kit
