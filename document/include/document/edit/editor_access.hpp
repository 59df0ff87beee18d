#pragma once
// What the timeline gestures and the finished transcriptions need of the editor that runs them;
// the editor implements it. Main thread only.

#include <cstdint>
#include <optional>
#include <string_view>

#include "document/history/commit.hpp"

namespace document::edit {

// An open tab: 1, 2, 3 and so on in the order the editor opened them.
using DocumentId = uint32_t;

class EditorAccess {
  public:
    virtual ~EditorAccess() = default;

    // The document in view, if any.
    virtual std::optional<DocumentId> active_document() const = 0;
    // The open document with the identifier; null once its tab is closed.
    virtual history::DocumentEdits* document(DocumentId id) = 0;
    // After a change of the document or an edit that was refused: the views, the monitor and
    // the journal catch up.
    virtual void document_changed(DocumentId id) = 0;
    // A toast in the editor's window.
    virtual void show_toast(std::string_view message) = 0;
    // A toast about one document, which goes once another document is in view; by default a
    // toast like any other.
    virtual void show_toast_about(DocumentId, std::string_view message) { show_toast(message); }
    // The monotonic clock.
    virtual history::Instant now() const = 0;
};

// How a command reports an edit that failed or was refused: logs "an edit was refused: " and
// the message under vantor_app::editor at info level, shows the message as a toast about the
// document and tells the editor that the document changed.
void report_refused_edit(EditorAccess& editor, DocumentId document, std::string_view message);

}  // namespace document::edit
