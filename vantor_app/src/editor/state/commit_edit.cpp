/*
 * Commits a finished project to a given tab, which need not be the active one; results of
 * background jobs come in this way. A refusal is reported against that tab's document and gives
 * false.
 */
#include "vantor_app/editor/state/commit_edit.hpp"

#include <utility>
#include <variant>

#include "document/edit/editor_access.hpp"
#include "document/history/commit.hpp"

namespace vantor_app::editor {

bool commit_edit(EditorCx& cx, OpenDocument& tab, ui::AppText label, document::Project project,
                 document::history::Selection selection) {
    const auto result = document::history::commit_history_step(tab.edits, label, std::move(project),
                                                               std::move(selection), cx.now());
    if (const auto* refused = std::get_if<document::history::Refused>(&result)) {
        document::edit::report_refused_edit(cx, tab.document_id, refused->message);
        return false;
    }
    // Also runs when the commit made no difference; the returned flag tells the two cases apart.
    cx.document_changed(tab.document_id);
    return std::get<document::history::Committed>(result).changed;
}

}  // namespace vantor_app::editor
