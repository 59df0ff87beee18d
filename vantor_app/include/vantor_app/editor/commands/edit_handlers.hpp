#pragma once
// The action handlers of the selection, the editing preferences and Escape. Main thread,
// inside an update of the editor.

#include <cstdint>

#include "document/transition.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Every clip of the sequence in view, video tracks first, each track's clips in order; nothing
// without a tab or a sequence in view.
void on_select_all(EditorCx& cx);
// The empty selection.
void on_deselect(EditorCx& cx);

// Flips the snap preference (saved) and toasts "Snapping on" or "Snapping off".
void on_toggle_snap(EditorCx& cx);
// Flips the linked-selection preference (saved), without a toast.
void on_toggle_linked(EditorCx& cx);

// The kind that the default-transition key adds for the preference `transition`: the place of
// the settings' choice (cross dissolve, dip to black, dip to white, wipe, push); any other value
// a cross dissolve.
document::TransitionKind preferred_transition_kind(std::uint8_t preference);

// Escape does the first that applies: closes the open menu; ends the drag in progress; ends the
// running guide; clears the selection.
void on_cancel(EditorCx& cx);

}  // namespace vantor_app::editor
