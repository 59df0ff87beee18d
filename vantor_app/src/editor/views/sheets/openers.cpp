/*
 * Handles the commands that open the sequence and speed sheets. The three sequence commands differ
 * in mode alone and share open_sequence_sheet, which gathers the start values.
 */
#include "vantor_app/editor/views/sheets/openers.hpp"

#include "shell/preferences.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"
#include "vantor_app/editor/views/sheets/sequence_sheet.hpp"

namespace vantor_app::editor::sheets {

void open_sequence_sheet(EditorCx& cx, SequenceSheetMode mode) {
    const OpenDocument* tab = cx.editor.active_document();
    // With no open tab active stays null, and sequence_sheet_start then falls back to the
    // preferred preset, even in settings mode.
    const document::Sequence* active = tab ? monitor::sequence_in_view(*tab) : nullptr;
    const shell::Preferences preferences = shell::Preferences::global_or_default(cx.app());
    open_sheet(cx, sequence_sheet_start(mode, active, preferences.sequence_preset));
}

void on_new_project(EditorCx& cx) {
    open_sequence_sheet(cx, SequenceSheetMode::new_project);
}

void on_new_sequence(EditorCx& cx) {
    open_sequence_sheet(cx, SequenceSheetMode::new_sequence);
}

void on_sequence_settings(EditorCx& cx) {
    open_sequence_sheet(cx, SequenceSheetMode::settings);
}

void on_speed_dialog(EditorCx& cx) {
    open_speed_sheet(cx);
}

}  // namespace vantor_app::editor::sheets
