#pragma once
// Opening the QtPlatform's file panels (see qt_file_panels.hpp in the headers).

#include <filesystem>
#include <string>

#include "platform/ui/platform.hpp"

namespace platform::ui {

void open_path_panel(const PathPromptOptions& options, OneshotSender<PathsAnswer> answer);
void open_new_path_panel(const std::filesystem::path& directory, const std::string& suggested_name,
                         OneshotSender<NewPathAnswer> answer);

}  // namespace platform::ui
