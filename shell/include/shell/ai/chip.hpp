#pragma once
// The status chip of the editor's top bar: shown while AI Connect is on, it says whether an
// assistant is connected or working, and opens the Settings window's AI Connect page.

#include <optional>
#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "shell/ai/session.hpp"

namespace shell::ai {

// "AI Connect on" without assistants, else "{client} is working" while a request is served,
// else "{client} connected" with the first assistant's name.
std::string ai_connect_chip_label(const Session& session);

// The chip "ai-connect-chip", a button named by its label; nothing while AI Connect is off or without a session.
std::optional<platform::ui::AnyElement> ai_connect_chip(platform::ui::App& app);

}  // namespace shell::ai
