#pragma once
// The ways files reach the document application from the start screen: dropped files, the
// Open dialog, and the AI Connect chip's page of the settings.

#include <filesystem>
#include <vector>

#include "platform/ui/window.hpp"

namespace shell::home {

// Hands the openable ones of `paths`, in order, to the document application; when none is, a
// toast says that this kind of file cannot be opened. Nothing without a document application.
void open_files_via_app_hooks(const std::vector<std::filesystem::path>& paths,
                              platform::ui::Window& window, platform::ui::App& app);

// Shows the open panel (files, several, no folders, confirmed by "Open") and hands the chosen
// files, in the panel's order, to the document application in the window that asked. A
// cancelled or empty answer, a closed window or a quitting application drop it silently.
// `screen` is the asking view: an answer that comes after it has gone is dropped too.
void open_with_dialog(platform::ui::Window& window, platform::ui::AnyWeakEntity screen,
                      platform::ui::App& app);

// Opens the settings window at its AI Connect page.
void open_ai_connect_page(platform::ui::App& app);

}  // namespace shell::home
