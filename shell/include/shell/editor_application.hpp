#pragma once
// The editor application as the windowed shell sees it: what the shell installs for it, the
// root view of the first window, its start-up step, the files the desktop hands over, the
// window's close question and what it keeps for recovery when the program ends.

#include <filesystem>
#include <memory>
#include <vector>

#include "document/recovery/recovery_slots.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/keymap.hpp"
#include "shell/ai/tools.hpp"
#include "shell/app_hooks.hpp"
#include "shell/recent_files.hpp"

namespace platform::ui {
class App;
class Window;
}  // namespace platform::ui

namespace shell {

class EditorApplication {
  public:
    virtual ~EditorApplication() = default;

    // The hooks the shell reaches the editor through.
    virtual std::shared_ptr<AppHooks> hooks() const = 0;
    // The editor's key bindings, added after the shell's in this order.
    virtual std::vector<platform::ui::KeyBinding> key_bindings() const = 0;
    // The AI tools that AI Connect offers assistants.
    virtual std::shared_ptr<ai::ToolHost> tool_host() const = 0;
    // The root view of the first window, inside the kit's window root.
    virtual platform::ui::AnyView open_root(platform::ui::Window& window, platform::ui::App& app,
                                            RecentFiles recent) = 0;
    // Runs once inside the first window: the start-up files, then the recoverable slots.
    virtual void start_up(platform::ui::Window& window, platform::ui::App& app,
                          std::vector<document::RecoverySlot> slots,
                          std::vector<std::filesystem::path> paths) = 0;
    // Files the desktop asked the running program to open.
    virtual void open_paths(platform::ui::App& app,
                            const std::vector<std::filesystem::path>& paths) = 0;
    // The window's close question: true when it may close now.
    virtual bool close_check(platform::ui::Window& window, platform::ui::App& app) = 0;
    // Keeps the unsaved work in this run's recovery session as the program ends.
    virtual void keep_for_recovery(platform::ui::App& app) = 0;
};

}  // namespace shell
