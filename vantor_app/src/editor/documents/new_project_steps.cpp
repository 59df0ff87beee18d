/*
 * Opens new projects in a tab, either from a starter goal or from a sequence preset. The goal path
 * also sets up a guide and then offers to import media; the preset path only opens the tab.
 */
#include "vantor_app/editor/documents/new_project_steps.hpp"

#include <string>

#include "shell/preference_updates.hpp"
#include "vantor_app/editor/state/document_imports.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/new_project.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

// Guides are shown when no preferences are installed, so only an explicit setting turns them off.
bool shows_guides(platform::ui::App& app) {
    const auto installed = shell::installed_preferences(app);
    return !installed || installed->base().show_guides;
}

}  // namespace

// A byte that matches no goal is ignored before anything opens. The guide has to be set before
// offer_next_guide_step, which would otherwise run without the new goal's guide.
void run_editor_continuation_start_goal(EditorCx& cx, std::uint8_t byte) {
    const std::optional<StarterGoal> goal = starter_goal(byte);
    if (!goal) return;
    const GoalRow& row = goal_row(*goal);
    EditorGuide guide = guide_of_goal(*goal);
    open_in_tab(cx, starter_project(row.size, row.rate),
                std::string(ui::app_texts(row.title)) + ".vproj", byte);
    if (shows_guides(cx.app())) cx.app().set_global(std::move(guide));
    offer_next_guide_step(cx);
    document_imports(cx.app()).import_media(cx);
}

void run_editor_continuation_new_project_of_size(EditorCx& cx, std::size_t index) {
    // An index past the end of the presets is ignored, since the access below is unchecked.
    if (index >= sequence_presets().size()) return;
    const SequencePreset& preset = sequence_presets()[index];
    open_in_tab(cx, starter_project(preset.size, preset.rate),
                std::string(ui::app_texts(ui::AppText::untitled)) + ".vproj", std::nullopt);
}

}  // namespace vantor_app::editor
