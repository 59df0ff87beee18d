#pragma once
// Work is not thrown away unasked: the question "Save the changes to “{name}”?" with Save,
// Don't Save and Cancel for one tab, its answer, closing a tab from its close button, and the
// walk that asks about every unsettled tab in turn before the window closes or the program
// quits. Cancel, a dismissed question, a cancelled save panel or a failed save end the walk;
// its final step then never runs. Main thread only.

#include <cstddef>
#include <optional>
#include <vector>

#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Asks in the editor's window; the answer comes to `answer_unsaved_question`. Nothing when no
// tab has the id.
void ask_save_changes(EditorCx& cx, DocumentId id, EditorThen then);

// 0 "Save": the tab is saved (a tab without a file gets the save panel) and `then` runs after
// the save succeeded. 1 "Don't Save": the tab, when still open, is declined at its revision
// and loses its journal and recovery slot; `then` runs in any case. Anything else drops `then`.
void answer_unsaved_question(EditorCx& cx, std::optional<std::size_t> answer, DocumentId id,
                             EditorThen then);

// A settled tab closes at once; another is asked about and closes when it is settled after the
// answer.
void close_tab_asking(EditorCx& cx, DocumentId id);

// Closes the tab when it is still open and settled.
void close_tab_if_settled(EditorCx& cx, DocumentId id);

// In tab order, the first unsettled tab whose id is not in `asked` comes into view and is asked
// about; after Save or Don't Save the walk goes on with it added to `asked`. With none left,
// `then` runs.
void confirm_unsaved_then(EditorCx& cx, std::vector<DocumentId> asked, EditorThen then);

}  // namespace vantor_app::editor
