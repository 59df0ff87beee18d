/*
 * Makes another sequence of the open document the active one. The switch works on a clone of the
 * shown project, puts it in place of the history's current view instead of going through a named
 * edit step, and then resets the tab state that described the earlier sequence.
 */
#include "vantor_app/editor/commands/sequence_switch.hpp"

#include <algorithm>

#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/monitor/frame_task.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"

namespace vantor_app::editor {

void switch_sequence(EditorCx& cx, std::uint64_t sequence) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    const document::Project& shown = tab->project();
    // An id that is already active or not in the project returns here, before playback is stopped
    // or the change count moves.
    if (shown.active == sequence ||
        std::ranges::none_of(*shown.timeline.sequences,
                             [&](const auto& s) { return s->id == sequence; }))
        return;
    monitor::stop_playback(cx);
    document::Project project = document::clone_project(shown);
    project.active = sequence;
    document::history::DocumentEdits& edits = tab->edits;
    edits.history.replace_current_view(std::move(project));
    edits.history.set_merge_time(std::nullopt);
    // The selection and playhead refer to the sequence being left, so both start empty in the new
    // one.
    edits.selection = {};
    ++edits.change_count;
    tab->sequence_fitted = false;
    tab->playhead = {};
    // The frame asked for last may be the earlier sequence's at the same playhead and revision.
    monitor::forget_monitor_frame(cx.editor);
    document_changed(cx, tab->document_id);
}

void on_sequence_menu_pick(EditorCx& cx, std::uint64_t sequence) {
    switch_sequence(cx, sequence);
}

}  // namespace vantor_app::editor
