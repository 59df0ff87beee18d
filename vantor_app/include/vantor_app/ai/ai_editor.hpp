#pragma once
// What the AI tools need of the editor: its open documents, whether its window waits in a
// dialog, a question in that window and the export queue; and the link through which a tool
// reaches the editor inside an update of its window. Main thread only.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/time.hpp"
#include "document/edit/editor_access.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/pending.hpp"
#include "platform/ui/platform.hpp"
#include "shell/ai/tools.hpp"

namespace vantor_app::ai {

struct ExportChoice;

// An open tab as the tools read it.
struct OpenDocumentView {
    document::edit::DocumentId id = 0;
    std::string name;
    // The project file, none before the first save.
    std::optional<std::filesystem::path> file_path;
    document::history::DocumentEdits* edits = nullptr;
    base::Time playhead;
    // Media items whose files are missing.
    std::size_t missing_media = 0;
};

class AiEditor : public document::edit::EditorAccess {
  public:
    // The open documents in tab order.
    virtual std::vector<OpenDocumentView> open_documents() = 0;
    // True while the editor's window shows a modal dialog.
    virtual bool window_has_modal_dialog() const = 0;
    // A question in the editor's window; none when it was dismissed.
    virtual platform::ui::Pending<std::optional<std::size_t>> ask(
        platform::ui::App& app, platform::ui::PromptRequest question) = 0;
    // Queues an export of the document in view: the whole sequence unless `in_out`, the
    // captions burned in when asked, the queued-export toast when asked. The queue keeps the
    // request and finishes it when the export ends (finish_ai_export); dropping it answers
    // `cancelled`.
    virtual void queue_export(const ExportChoice& choice, std::filesystem::path path, bool in_out,
                              bool captions, bool toast, shell::ai::PendingAiRequest request) = 0;
};

// How a tool reaches the editor.
class EditorLink {
  public:
    virtual ~EditorLink() = default;
    // Runs `step` with the editor inside an update of its window; false, without running it,
    // once the window or the editor is gone.
    virtual bool update(platform::ui::App& app,
                        platform::ui::Fn<void(AiEditor&, platform::ui::App&)> step) = 0;
};

// The application global that the editor sets once its main window is open. Without it the
// tools answer "The app's window is not open.".
struct EditorLinkGlobal {
    std::shared_ptr<EditorLink> link;
};

}  // namespace vantor_app::ai
