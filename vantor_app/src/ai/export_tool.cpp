/*
 * Carries an AI request to export a document through to its answer. box_ai_export wraps the change
 * as an action; apply_ai_export checks the document, opens a save panel and spawns
 * export_target_task, which waits for a path and queues the export. The request is moved from step
 * to step, and finish_ai_export answers it when the export ends. The document is checked both
 * before the panel opens and after it closes, since the view can change while the user decides.
 */
#include "vantor_app/ai/export_tool.hpp"

#include <system_error>
#include <utility>

#include "base/utf8.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/desktop.hpp"
#include "platform/ui/task.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "vantor_app/ai/ai_tool_texts.hpp"
#include "vantor_app/ai/apply_changes.hpp"

namespace vantor_app::ai {
namespace {

namespace fs = std::filesystem;
using platform::ui::App;
using platform::ui::AsyncApp;
using shell::ai::PendingAiRequest;
using shell::ai::ToolError;
using shell::ai::ToolErrorCode;

// The result points into the documents vector, so the caller must keep that vector alive and
// unchanged while it uses the view.
const OpenDocumentView* view_of(AiEditor& editor, document::edit::DocumentId id,
                                std::vector<OpenDocumentView>& documents) {
    documents = editor.open_documents();
    for (const OpenDocumentView& view : documents)
        if (view.id == id) return &view;
    return nullptr;
}

// Waits for the panel, then queues the export. Every way out but the queue lets the request go
// unfinished, which answers `cancelled`; only a document no longer in view answers `failed`.
platform::ui::Task<void> export_target_task(
    AsyncApp async, std::shared_ptr<EditorLink> link,
    platform::ui::Pending<platform::ui::NewPathAnswer> panel, std::string extension,
    ExportChange change, std::optional<document::edit::DocumentId> document,
    PendingAiRequest request) {
    const platform::ui::NewPathAnswer answer = co_await std::move(panel);
    if (!answer || !*answer) co_return;
    const fs::path chosen = **answer;
    // The extension follows the export, not what was typed: clip.mov chosen for an mp4 export
    // becomes clip.mp4, a name the panel has not checked.
    const fs::path path = with_export_extension(chosen, extension);
    if (path != chosen && path_taken(path)) {
        // The panel asked about the name the user typed, not this one.
        std::optional<platform::ui::Pending<std::optional<std::size_t>>> question;
        (void)async.update([&](App& app) {
            link->update(app, [&](AiEditor& editor, App& inner) {
                question.emplace(editor.ask(inner, replace_file_question(path)));
            });
        });
        if (!question) co_return;
        const std::optional<std::size_t> reply = co_await std::move(*question);
        // 0 is the index of the Replace answer in replace_file_question; Cancel gives 1, and an
        // empty reply also differs from 0, so both end here.
        if (reply != std::size_t{0}) co_return;
    }
    (void)async.update([&](App& app) {
        link->update(app, [&](AiEditor& editor, App&) {
            if (!document_in_view(editor, document)) {
                shell::ai::finish_ai_request(
                    request, std::unexpected(
                                 ToolError{ToolErrorCode::Failed, std::string(kNotInViewMessage)}));
                return;
            }
            editor.queue_export(*change.choice, path, false, change.captions, false,
                                std::move(request));
        });
    });
}

}  // namespace

// Tries the folder of the document's file, then the platform's standard folder, then the temporary
// folder. A bare file name such as cut.mov has no parent path and so falls through to the second
// choice.
fs::path export_start_folder(const std::optional<fs::path>& file,
                             const platform::ui::Platform& platform,
                             platform::ui::StandardFolder standard) {
    if (file && file->has_parent_path()) return file->parent_path();
    if (fs::path folder = platform.standard_folder(standard); !folder.empty()) return folder;
    std::error_code error;
    fs::path temporary = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : temporary;
}

// symlink_status does not follow links, so a link whose target is gone still counts as taken. A
// lookup that reports an error counts as not taken.
bool path_taken(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

platform::ui::PromptRequest replace_file_question(const fs::path& path) {
    // File names can hold bytes that are not valid UTF-8, so these are replaced before the name
    // goes into the question.
    const std::string file = base::replace_invalid_utf8(path.filename().native());
    platform::ui::PromptRequest question;
    question.level = platform::ui::PromptLevel::Warning;
    question.message =
        ui::fill_placeholders(ai_tool_texts(AiToolText::replace_existing_file), {{"file", file}});
    // Replace must stay first: export_target_task recognises it by index 0.
    question.answers = {
        {std::string(ai_tool_texts(AiToolText::replace)), platform::ui::AnswerRole::Default},
        {std::string(ui::common_texts(ui::CommonText::cancel)), platform::ui::AnswerRole::Cancel},
    };
    return question;
}

// Swaps the last extension of the document's name for the export's: trip.final.mov with mp4 gives
// trip.final.mp4. A leading dot does not start an extension, so .cut gives .cut.mp4. An empty
// name, a trailing slash, . or .. leaves no stem and uses the fallback.
std::string suggested_export_name(std::string_view document_name, std::string_view extension,
                                  std::string_view fallback) {
    const fs::path last = fs::path(std::string(document_name)).filename();
    std::string stem;
    if (!last.empty() && last != "." && last != "..") {
        const std::string& name = last.native();
        const std::size_t dot = name.rfind('.');
        stem = base::replace_invalid_utf8(dot == std::string::npos || dot == 0
                                              ? std::string_view(name)
                                              : std::string_view(name).substr(0, dot));
    }
    if (stem.empty()) stem = fallback;
    return stem + "." + std::string(extension);
}

// Drops just the last extension: clip.v2 with mp4 gives clip.mp4. A name without an extension gets
// one added.
fs::path with_export_extension(fs::path path, std::string_view extension) {
    path.replace_extension(std::string(extension));
    return path;
}

void apply_ai_export(const ExportChange& change, std::optional<document::edit::DocumentId> document,
                     PendingAiRequest request, AiEditor& editor, App& app,
                     std::shared_ptr<EditorLink> link) {
    std::vector<OpenDocumentView> documents;
    const OpenDocumentView* view =
        document_in_view(editor, document) ? view_of(editor, *document, documents) : nullptr;
    if (!view) {
        shell::ai::finish_ai_request(
            request,
            std::unexpected(ToolError{ToolErrorCode::Failed, std::string(kNotInViewMessage)}));
        return;
    }
    const std::string extension(export_file_extension(*change.choice));
    auto panel =
        platform::ui::prompt_for_new_path(app, export_start_folder(view->file_path, app.platform()),
                                          suggested_export_name(view->name, extension));
    // The lambda is no coroutine itself: it moves its captures into the by-value parameters of
    // export_target_task, whose frame then owns them across the waits.
    app.spawn([link = std::move(link), panel = std::move(panel), extension, change, document,
               request = std::move(request)](AsyncApp async) mutable {
           return export_target_task(std::move(async), std::move(link), std::move(panel),
                                     std::move(extension), change, document, std::move(request));
       })
        .detach();
}

shell::ai::ChangeAction box_ai_export(std::shared_ptr<EditorLink> link,
                                      std::optional<document::edit::DocumentId> document,
                                      ExportChange change) {
    return [link = std::move(link), document, change](PendingAiRequest request, App& app) {
        link->update(app, [&](AiEditor& editor, App& inner) {
            apply_ai_export(change, document, std::move(request), editor, inner, link);
        });
    };
}

// A cancelled export answers with the Failed code and a text of its own. There is no default case,
// so a new kind needs its own branch, or the request would get no answer here.
void finish_ai_export(const PendingAiRequest& request, const ExportEnd& end) {
    switch (end.kind) {
        case ExportEnd::Kind::Finished:
            shell::ai::finish_ai_request(
                request,
                shell::ai::ToolOutput{
                    "Exported " + base::replace_invalid_utf8(end.output.filename().native()) + ".",
                    std::nullopt, std::nullopt});
            return;
        case ExportEnd::Kind::Failed:
            shell::ai::finish_ai_request(
                request, std::unexpected(
                             ToolError{ToolErrorCode::Failed, "The export failed: " + end.error}));
            return;
        case ExportEnd::Kind::Cancelled:
            shell::ai::finish_ai_request(
                request,
                std::unexpected(ToolError{ToolErrorCode::Failed, "The export was cancelled."}));
            return;
    }
}

}  // namespace vantor_app::ai
