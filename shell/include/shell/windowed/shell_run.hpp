#pragma once
// The windowed program's run step: the launch callback that turns what the entry prepared into
// application state (hooks, quit guard, the recent-colours store, language, preferences, themes,
// key bindings, the update checker, the shell's listeners) and then runs the bootstrap, which
// opens the first window.

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/keymap.hpp"
#include "shell/editor_application.hpp"
#include "shell/opened_files.hpp"
#include "shell/quit_guard.hpp"
#include "shell/startup_settings.hpp"

namespace shell {

// What the entry hands over to the run step.
struct RunInput {
    std::vector<std::filesystem::path> paths;
    // The settings loader's result; an exception is its abnormal end.
    std::future<StartupSettings> settings;
    QuitRequestSender quit_sender;
    QuitRequestReceiver quit_receiver;
    platform::ui::Receiver<OpenedFiles> opened_files;
    std::shared_ptr<EditorApplication> editor;
    // Set to 1 when start-up failed; the entry returns it after the loop.
    std::shared_ptr<int> exit_status = std::make_shared<int>(0);
    // Where "started in {ms} ms" counts from.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // The quit guard's sender cell (the process's, unless a test gives its own).
    QuitRequestCell* quit_cell = &quit_request_cell();
};

// The shell's five key bindings, without a context: "cmd-," settings, "cmd-w" close, "cmd-q"
// quit, "cmd-m" minimise, "cmd-h" hide.
std::vector<platform::ui::KeyBinding> shell_key_bindings();

// Runs once, on the main thread, inside the application's launch. A loader that failed logs
// "startup failed" under "shell::run", sets the exit status to 1 and quits without a window.
void run(RunInput input, platform::ui::App& app);

}  // namespace shell
