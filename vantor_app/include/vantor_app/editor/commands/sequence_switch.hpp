#pragma once
// Showing another sequence of the project in the tab in view: the sequence menu's pick and the
// double click on a nested sequence's clip. Showing is not an edit: no undo step is added and
// the tab's saved state stays. Main thread, inside an update of the editor.

#include <cstdint>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Makes the sequence the one the current step's project shows, in place of that step's
// project: the next merging commit starts a step of its own, the selection is cleared, the
// timeline fits its zoom to the sequence at its next render, playback stops and the playhead
// goes to 0; the monitor asks for the new sequence's frame, and the views run as after a
// change (a toast of the earlier state goes). Nothing without a tab in view, for the sequence
// already shown, or for an id that no sequence of the project has.
void switch_sequence(EditorCx& cx, std::uint64_t sequence);

// A sequence entry of the tool row's sequence menu.
void on_sequence_menu_pick(EditorCx& cx, std::uint64_t sequence);

}  // namespace vantor_app::editor
