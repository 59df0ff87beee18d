/*
 * Logs a refused edit, shows its message as a toast for the document, and then signals that
 * document as changed despite the refusal.
 */
#include "document/edit/editor_access.hpp"

#include <spdlog/spdlog.h>

#include <string>

#include "base/log.hpp"

namespace document::edit {

void report_refused_edit(EditorAccess& editor, DocumentId document, std::string_view message) {
    base::log_record(spdlog::level::info, "vantor_app::editor",
                     "an edit was refused: " + std::string(message));
    editor.show_toast_about(document, message);
    editor.document_changed(document);
}

}  // namespace document::edit
