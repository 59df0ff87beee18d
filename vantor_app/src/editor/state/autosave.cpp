/*
 * Writes a tab's autosave and, only when it was really written, marks the tab's journal as kept;
 * document_changed clears that mark at the next change. The index must name an open tab.
 */
#include "vantor_app/editor/state/autosave.hpp"

#include "document/recovery/recovery_session.hpp"

namespace vantor_app::editor {

document::AutosaveAnswer write_autosave(EditorCx& cx, std::size_t index) {
    const document::AutosaveAnswer answer =
        document::write_autosave(cx, index, document::recovery_session(), autosave_time(cx.app()));
    if (answer == document::AutosaveAnswer::written) cx.editor.tabs[index].journal_kept = true;
    return answer;
}

}  // namespace vantor_app::editor
