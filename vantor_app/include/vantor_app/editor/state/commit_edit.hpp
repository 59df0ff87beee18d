#pragma once
// Committing an edited copy of a tab's project as one undo step. Main thread only.

#include "document/history/selection.hpp"
#include "document/project.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Commits the project with the selection under the label; a refusal is reported as a refused
// edit, an accepted commit tells the editor the document changed. True when a step was
// recorded.
bool commit_edit(EditorCx& cx, OpenDocument& tab, ui::AppText label, document::Project project,
                 document::history::Selection selection);

}  // namespace vantor_app::editor
