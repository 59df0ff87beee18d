#pragma once
// The AI Connect page of the Settings window: the switch for this session, who is connected,
// the allowance, the assistants on this computer with their Set Up, Update and Remove, and the
// settings for other assistants. Everything is read from the session at each render.

#include <string>
#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "shell/ai/session.hpp"

namespace shell::settings {

// "Connected: {clients}" with each name once, "Waiting for an assistant", the failed start's
// text or "Off".
std::string ai_connect_status_text(const ai::Session& session);

// The page's groups; none without a session.
std::vector<platform::ui::AnyElement> ai_connect_groups(platform::ui::Window& window,
                                                        platform::ui::App& app);

}  // namespace shell::settings
