#pragma once
// The allowed changes as they run in the editor: each checks that its document is still in
// view, edits a working copy of the current project, commits it as one undo step labelled
// "{step} (AI)" and finishes the request exactly once, with the tool's success text or a
// `failed` text. A refused edit is logged, shown as a toast and answered with the nothing text.

#include <memory>
#include <optional>
#include <string_view>

#include "document/edit/editor_access.hpp"
#include "platform/ui/app.hpp"
#include "shell/ai/tools.hpp"
#include "vantor_app/ai/ai_editor.hpp"
#include "vantor_app/ai/change_values.hpp"

namespace vantor_app::ai {

inline constexpr std::string_view kNotInViewMessage =
    "The project named in the question is no longer the one in view; nothing was changed.";

using document::edit::DocumentId;
using shell::ai::PendingAiRequest;

void apply_ai_change(const MarkerChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app);
void apply_ai_change(const SplitChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app);
void apply_ai_change(const TrimChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app);
void apply_ai_change(const MoveChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app);
void apply_ai_change(const DeleteChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app);
void apply_ai_change(const TransitionChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app);
void apply_ai_change(const VolumeChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app);
void apply_ai_change(const TitleChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app);
void apply_ai_change(const CaptionsChange& change, std::optional<DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, platform::ui::App& app);

// Whether the document is the one in view.
bool document_in_view(AiEditor& editor, std::optional<DocumentId> document);

// The change as the session runs it once allowed: through the link into the editor, where it
// applies once. When the window or the editor is gone it does not run, and the request, let go
// unfinished, answers `cancelled`.
template <class Change>
shell::ai::ChangeAction box_ai_change(std::shared_ptr<EditorLink> link,
                                      std::optional<DocumentId> document, Change change) {
    return [link = std::move(link), document, change = std::move(change)](
               PendingAiRequest request, platform::ui::App& app) {
        link->update(app, [&](AiEditor& editor, platform::ui::App& inner) {
            apply_ai_change(change, document, std::move(request), editor, inner);
        });
    };
}

}  // namespace vantor_app::ai
