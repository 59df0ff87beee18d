#pragma once
// The editor window's answer when it is asked to close.

#include "platform/ui/app.hpp"
#include "platform/ui/window.hpp"
#include "shell/editor_application.hpp"

namespace shell {

// True (close now) when the application is gone (null) or quitting, or the window is gone
// (null); otherwise the editor's close question.
bool window_close_request(platform::ui::App* app, platform::ui::Window* window,
                          EditorApplication& editor);

}  // namespace shell
