#pragma once
// The bootstrap: the editor's key bindings, the AI Connect session and its two listeners, the
// quit duties, the model ids, the models clean-up, the menus, the recovery sessions, the first
// window with the editor, its start-up step and the receiver of opened files.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/error.hpp"
#include "platform/ui/window_options.hpp"
#include "shell/editor_application.hpp"
#include "shell/opened_files.hpp"
#include "shell/recent_files.hpp"

namespace shell {

struct BootstrapInput {
    RecentFiles recent;
    std::vector<std::filesystem::path> paths;
    platform::ui::Receiver<OpenedFiles> opened_files;
    std::shared_ptr<EditorApplication> editor;
    std::shared_ptr<int> exit_status = std::make_shared<int>(0);
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Registers the application's models "speech-base", "speech-small", "speech-best" and
// "people", in this order, with the models global (each listed once).
void register_app_models(platform::ui::App& app);

// 1440 × 900 centred, at least 1100 × 700, titled with the display name, a transparent title
// bar with the window buttons at (18, 17), the bundle id as application id.
platform::ui::WindowOptions first_window_options();

// A first window that cannot open ends the start-up with first_window_failed; the opened-files
// channel closes with the input, so later forwards are dropped.
void bootstrap_app(BootstrapInput input, platform::ui::App& app);

// Logs "the first window could not be opened: {error}" at error under "shell::run", sets the
// exit status to 1 and quits.
void first_window_failed(platform::ui::UiError error, int& exit_status, platform::ui::App& app);

}  // namespace shell
