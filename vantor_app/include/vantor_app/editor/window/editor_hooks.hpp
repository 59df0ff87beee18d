#pragma once
// How the shell reaches the editor: quitting after the unsaved tabs were asked about, steps
// that need every tab settled, the recent projects and the "Editing" settings page.

#include <memory>
#include <vector>

#include "shell/app_hooks.hpp"

namespace vantor_app::editor {

class EditorHooks final : public shell::AppHooks {
  public:
    // request_editor_quit.
    void quit(platform::ui::App& app) override;
    // Runs `step` once the unsaved tabs were asked about; at once without an editor window.
    void with_editor(platform::ui::Fn<void(platform::ui::App&)> step,
                     platform::ui::App& app) override;
    bool keeps_recent_projects() const override { return true; }
    bool has_recent_projects(platform::ui::App& app) const override;
    // Empties the editor's list and rewrites "recent.json".
    void clear_recent_projects(platform::ui::App& app) override;
    std::vector<shell::AppSettingsPage> settings_pages() const override;
    // editor_document_app().
    std::shared_ptr<shell::DocumentApp> document_opener() const override;
    // The "Editing" page's rows; nothing on the other pages.
    std::vector<platform::ui::AnyElement> settings_page_view(
        const shell::AppSettingsPageState& page, platform::ui::Window& window,
        platform::ui::App& app) override;
};

}  // namespace vantor_app::editor
