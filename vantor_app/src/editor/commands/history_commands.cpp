/*
 * Moves the active document through its edit history and offers undo from a toast. Undo, redo and
 * a picked step act on tab->edits and call document_changed only when the history reports a move.
 * The toast's button runs the same on_undo as the command.
 */
#include "vantor_app/editor/commands/history_commands.hpp"

#include <utility>

#include "document/history/commit.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {

void undo_redo(EditorCx& cx, bool undo) {
    OpenDocument* tab = cx.editor.active_document();
    // An unfinished drag blocks both directions.
    if (!tab || cx.editor.pending_drag) return;
    const document::history::History& history = tab->edits.history;
    // With 4 steps and current at 3, undo is possible and redo is not. Adding one to current
    // avoids the unsigned wrap that size() - 1 would give on an empty list.
    const bool possible =
        undo ? history.current() > 0 : history.current() + 1 < history.steps().size();
    if (!possible) return;
    const bool moved = undo ? document::history::undo_edit(tab->edits, cx.now())
                            : document::history::redo_edit(tab->edits, cx.now());
    if (moved) document_changed(cx, tab->document_id);
}

void on_undo(EditorCx& cx) {
    undo_redo(cx, true);
}

void on_redo(EditorCx& cx) {
    undo_redo(cx, false);
}

void on_history_step_pick(EditorCx& cx, std::size_t index) {
    OpenDocument* tab = cx.editor.active_document();
    if (tab && document::history::walk_to_step(tab->edits, index, cx.now()))
        document_changed(cx, tab->document_id);
}

void show_undo_toast(EditorCx& cx, std::string message) {
    ui::ToastAction undo{std::string(ui::app_texts(ui::AppText::undo)),
                         editor_listener<>(cx.cx.weak_entity(), nullptr, on_undo)};
    // The message is copied here because the last call still needs it.
    ui::show_toast(ui::Toast{message, std::move(undo), false}, cx.app());
    const OpenDocument* tab = cx.editor.active_document();
    own_shown_toast(cx, tab ? tab->document_id : 0, tab ? tab->view_revision() : 0,
                    std::move(message));
}

}  // namespace vantor_app::editor
