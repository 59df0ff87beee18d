#pragma once
// The windowed mode of the entry: the display check, the platform, the single-instance
// hand-over, the log and crash report, the settings loader, the channels, the application and
// its run step.

#include <memory>
#include <span>
#include <string>

#include "shell/editor_application.hpp"

namespace shell {

// Without QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY: one line on standard error and 1. A
// second launch hands its files to the running one and returns 0 without touching the data
// folder. Otherwise runs the program until it quits: 0, or 1 when start-up failed.
int run_windowed(std::span<const std::string> args, std::shared_ptr<EditorApplication> editor);

}  // namespace shell
