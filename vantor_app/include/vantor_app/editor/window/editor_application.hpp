#pragma once
// The editor as the windowed shell runs it: its hooks, its AI tools, the editor entity as the
// first window's content, its start-up, the files the desktop hands over, the window's close
// question and the unsaved work it keeps for recovery when the program ends.

#include <memory>
#include <vector>

#include "shell/editor_application.hpp"

namespace vantor_app::editor {

class EditorApplication final : public shell::EditorApplication {
  public:
    // `demo`: the first window also opens the demo project.
    explicit EditorApplication(bool demo = false);

    std::shared_ptr<shell::AppHooks> hooks() const override { return hooks_; }
    // install_editor_keymap().
    std::vector<platform::ui::KeyBinding> key_bindings() const override;
    std::shared_ptr<shell::ai::ToolHost> tool_host() const override;
    // Makes the editor entity, stores the editor window global, links the AI tools to it and
    // installs the document commands, the result ends, the sheet hooks and the document imports.
    platform::ui::AnyView open_root(platform::ui::Window& window, platform::ui::App& app,
                                    shell::RecentFiles recent) override;
    // finish_startup on the editor in the window.
    void start_up(platform::ui::Window& window, platform::ui::App& app,
                  std::vector<document::RecoverySlot> slots,
                  std::vector<std::filesystem::path> paths) override;
    // open_system_paths on the editor, after the current update; dropped when it is gone.
    void open_paths(platform::ui::App& app,
                    const std::vector<std::filesystem::path>& paths) override;
    // True when the editor is gone or every tab is settled; otherwise false, after asking
    // about the unsettled tabs with the window's close as what follows.
    bool close_check(platform::ui::Window& window, platform::ui::App& app) override;
    // Journals the tabs' unsaved work, or removes this run's session folder when there is
    // none (or no editor).
    void keep_for_recovery(platform::ui::App& app) override;

  private:
    bool demo_;
    std::shared_ptr<shell::AppHooks> hooks_;
};

}  // namespace vantor_app::editor
