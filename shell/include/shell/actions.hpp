#pragma once
// The shell's fourteen actions, registered before main in this order. Only
// `shell::SetAppearance` carries data, so it is the one that cannot come from a key map.

#include "platform/ui/action.hpp"
#include "ui/theme/appearance.hpp"

namespace shell {

LUMORA_ACTIONS(shell, CheckForUpdates)

struct SetAppearance final : ::platform::ui::ActionOf<SetAppearance> {
    static constexpr std::string_view action_name = "shell::SetAppearance";
    ui::Appearance appearance = ui::Appearance::System;

    SetAppearance() = default;
    explicit SetAppearance(ui::Appearance value) : appearance(value) {}
    friend bool operator==(const SetAppearance& a, const SetAppearance& b) {
        return a.appearance == b.appearance;
    }
    static ::platform::ui::ActionBuild build(::platform::ui::JsonText) {
        return std::unexpected(std::string("shell::SetAppearance cannot be built from JSON"));
    }
};
LUMORA_REGISTER_ACTION(SetAppearance)

LUMORA_ACTIONS(shell, ContactSupport, CloseDocument, ToggleAiConnect, AiConnectSettings, Quit,
               ShowAll, Minimize, ZoomWindow, OpenSettings, About, Hide, HideOthers)

}  // namespace shell
