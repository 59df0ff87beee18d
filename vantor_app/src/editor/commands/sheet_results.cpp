/*
 * Carries out what the user confirmed in the sequence and speed sheets. Changes to an open
 * document follow one path: clone its project, alter the clone, then hand it to commit_edit with a
 * step label and the selection to keep. A sequence result that has no document to go into becomes
 * a project in a new tab.
 */
#include "vantor_app/editor/commands/sheet_results.hpp"

#include <memory>

#include "document/edit/speed.hpp"
#include "shell/preference_updates.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {

using ui::AppText;

void run_editor_continuation_sequence_sheet_ok(EditorCx& cx, SequenceSheetResult result) {
    OpenDocument* tab = cx.editor.active_document();
    if (result.mode == SequenceSheetMode::settings) {
        if (!tab) return;
        document::Project project = document::clone_project(tab->project());
        apply_sequence_settings(project, result);
        commit_edit(cx, *tab, AppText::step_sequence_settings, std::move(project),
                    tab->edits.selection);
        return;
    }
    // Without an open tab this mode falls through to the code below, which builds a whole project
    // around the sequence.
    if (result.mode == SequenceSheetMode::new_sequence && tab) {
        document::Project project = document::clone_project(tab->project());
        add_sheet_sequence(project, result);
        commit_edit(cx, *tab, AppText::step_new_sequence, std::move(project), {});
        return;
    }
    std::string name = sheet_sequence_name(result);
    document::Project project = document::Project::with_sequence(name, new_sequence_format(result));
    // The sequence name also names the tab's file: "Cut" gives "Cut.vproj".
    open_in_tab(cx, std::move(project), name + ".vproj", std::nullopt);
}

void run_editor_continuation_speed_sheet_ok(EditorCx& cx, SpeedSheetResult result) {
    platform::ui::App& app = cx.app();
    // The ripple choice is stored before the tab is looked up, so it is remembered even when no
    // document is open or the speed change is refused.
    auto next = std::make_shared<shell::Preferences>(shell::Preferences::global_or_default(app));
    next->ripple_speed = result.ripple;
    shell::update_preferences(shell::installed_preferences(app), std::move(next), app);

    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    document::Project project = document::clone_project(tab->project());
    const document::edit::EditStatus changed = document::edit::set_clip_speed(
        project, result.clip,
        {result.percent / 100, result.reverse, result.keep_pitch, result.ripple});
    if (!changed) {
        // A refused change may leave the clone half edited; it is dropped here and the tab's
        // project stays as it was.
        document::edit::report_refused_edit(cx, tab->document_id,
                                            document::edit::edit_error_message(changed.error()));
        return;
    }
    commit_edit(cx, *tab, AppText::step_speed, std::move(project), tab->edits.selection);
}

}  // namespace vantor_app::editor
