/*
 * Moves captions and timelines between the editor and files the user picks in a panel. Each public
 * entry point hands its panel to after_panel, which waits for the answer, runs the file work off
 * the main thread and then calls a finishing function with the editor. Exports work on data handed
 * over by value, while caption import remembers the document and sequence it began from and looks
 * them up again before editing. Timeline import has no background step and passes the chosen path
 * straight to its callback.
 */
#include "vantor_app/editor/results/interchange_files.hpp"

#include <string_view>
#include <type_traits>
#include <utility>

#include "base/utf8.hpp"
#include "document/edit/edit_error.hpp"
#include "document/edit/editor_access.hpp"
#include "document/edit/project_access.hpp"
#include "interchange/caption_files.hpp"
#include "interchange/timeline_files.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/task.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using ui::AppText;

std::optional<fs::path> chosen_path(const pui::NewPathAnswer& answer) {
    if (!answer || !*answer) return std::nullopt;
    return **answer;
}

// Only the first path is used when several are chosen; an empty selection counts as cancelled.
std::optional<fs::path> chosen_path(const pui::PathsAnswer& answer) {
    if (!answer || !*answer || (*answer)->empty()) return std::nullopt;
    return (*answer)->front();
}

// Waits for the panel; with a path, body(cx, work(path), path) once work has run off the main
// thread, or body(cx, path) without work.
template <class Answer, class Work, class Body>
pui::Task<> panel_then(pui::AsyncApp async, EditorWindowGlobal target, std::string_view name,
                       pui::Pending<Answer> panel, Work work, Body body) {
    const Answer answer = co_await std::move(panel);
    std::optional<fs::path> path = chosen_path(answer);
    if (!path) co_return;
    // Passing nullptr as the work selects this branch at compile time, so the body takes two
    // arguments here and three, with the result in the middle, in the other branch.
    if constexpr (std::is_same_v<Work, std::nullptr_t>) {
        (void)async.update([&](pui::App& app) {
            (void)EditorContinuation(name, target, [&](EditorCx& cx) { body(cx, *path); })(app);
        });
    } else {
        // Awaited by name: g++ 12 mishandles an awaited temporary task.
        auto written = detail::background_then(
            async, target, name, [work = std::move(work), path = *path] { return work(path); },
            [body = std::move(body), path = *path](EditorCx& cx, auto result) {
                body(cx, std::move(result), path);
            });
        co_await std::move(written);
    }
}

template <class Answer, class Work, class Body>
void after_panel(EditorCx& cx, std::string_view name, pui::Pending<Answer> panel, Work work,
                 Body body) {
    cx.cx
        .spawn([target = cx.target(), name, panel = std::move(panel), work = std::move(work),
                body = std::move(body)](pui::WeakEntity<Editor>, pui::AsyncApp async) mutable {
            // Everything is moved into the parameters of panel_then, which its coroutine keeps
            // across waits, so this lambda may go away once it returns.
            return panel_then(std::move(async), target, name, std::move(panel), std::move(work),
                              std::move(body));
        })
        .detach();
}

// The tab in view, which an export started from tells about.
DocumentId tab_in_view(const Editor& editor) {
    const OpenDocument* tab = editor.active_document();
    // Zero stands for no active document. The id is taken when the export starts, so the closing
    // message is about that document even if the user switches tabs.
    return tab ? tab->document_id : 0;
}

void show_saved_as(EditorCx& cx, DocumentId document, const fs::path& path) {
    // File names on disk can hold any bytes, so invalid UTF-8 is replaced before the name goes
    // into the message.
    cx.show_toast_about(
        document,
        ui::fill_placeholders(ui::app_texts(AppText::saved_as),
                              {{"name", base::replace_invalid_utf8(path.filename().native())}}));
}

void show_save_failed(EditorCx& cx, DocumentId document, const std::string& reason) {
    cx.show_toast_about(document, ui::fill_placeholders(ui::app_texts(AppText::project_save_failed),
                                                        {{"reason", reason}}));
}

}  // namespace

void export_captions(EditorCx& cx, pui::Pending<pui::NewPathAnswer> panel,
                     std::vector<document::Caption> captions) {
    // The captions are moved into the work, so edits made while the panel is open do not reach the
    // file.
    after_panel(
        cx, "captions_export_finished", std::move(panel),
        [captions = std::move(captions)](const fs::path& path) {
            return interchange::write_captions_file(captions, path);
        },
        [document = tab_in_view(cx.editor)](EditorCx& cx, std::expected<void, std::string> written,
                                            const fs::path& path) {
            captions_export_finished(cx, document, std::move(written), path);
        });
}

void captions_export_finished(EditorCx& cx, DocumentId document,
                              std::expected<void, std::string> written, const fs::path& path) {
    if (written)
        show_saved_as(cx, document, path);
    else
        show_save_failed(cx, document, written.error());
}

void import_captions(EditorCx& cx, pui::Pending<pui::PathsAnswer> panel) {
    // Fixed before the panel answers: the captions go to the document and sequence active now, not
    // to whichever is active when the read ends. With no document open the target stays empty, and
    // a successful read is then dropped.
    std::optional<CaptionTarget> target;
    if (const OpenDocument* tab = cx.editor.active_document())
        target = CaptionTarget{tab->document_id, tab->project().active};
    after_panel(
        cx, "add_imported_captions", std::move(panel),
        [](const fs::path& path) { return interchange::read_captions_file(path); },
        [target](EditorCx& cx, std::expected<std::vector<document::Caption>, std::string> read,
                 const fs::path&) { add_imported_captions(cx, target, std::move(read)); });
}

void add_imported_captions(EditorCx& cx, std::optional<CaptionTarget> target,
                           std::expected<std::vector<document::Caption>, std::string> read) {
    if (!read) {
        cx.show_toast(read.error());
        return;
    }
    OpenDocument* tab = target ? cx.editor.find_tab(target->document) : nullptr;
    if (!tab) return;
    document::Project project = document::clone_project(tab->project());
    // A closed document ends the import silently, but an open one whose active sequence has
    // changed gets a refusal message, because the user can still see that nothing was added.
    document::Sequence* sequence =
        project.active == target->sequence ? document::edit::active_sequence_mut(project) : nullptr;
    if (!sequence) {
        document::edit::report_refused_edit(
            cx, tab->document_id,
            document::edit::edit_error_message(document::edit::EditError::Nothing));
        return;
    }
    // Imported captions join the existing ones instead of replacing them, and the merged list is
    // sorted before it is stored, since appending alone would leave it out of order.
    std::vector<document::Caption> captions = document::collect_captions(*sequence->captions);
    captions.insert(captions.end(), read->begin(), read->end());
    document::sort_spans(captions);
    sequence->captions = document::captions_to_shared_list(std::move(captions));
    // The workspace switch, guide step and message follow only a successful commit.
    if (!commit_edit(cx, *tab, AppText::step_import_captions, std::move(project),
                     tab->edits.selection))
        return;
    cx.editor.workspace = EditorWorkspace::Captions;
    complete_guide_step(cx, "captions");
    // Counts only what came from the file: with 3 captions present and 5 read, the list holds 8
    // and the message says 5.
    cx.show_toast_about(tab->document_id, ui::app_texts.plural(ui::AppPlurals::captions_added,
                                                               std::uint32_t(read->size())));
}

void export_timeline(EditorCx& cx, pui::Pending<pui::NewPathAnswer> panel,
                     document::Project snapshot) {
    after_panel(
        cx, "timeline_export_finished", std::move(panel),
        [snapshot = std::move(snapshot)](const fs::path& path) {
            // The format follows the path's extension; one that is not recognised is written as
            // Fcpxml, under the path as chosen.
            return interchange::write_timeline_file(
                snapshot,
                interchange::timeline_format_from_path(path).value_or(
                    interchange::TimelineFormat::Fcpxml),
                path);
        },
        [document = tab_in_view(cx.editor)](
            EditorCx& cx, std::expected<std::vector<std::string>, std::string> written,
            const fs::path& path) {
            timeline_export_finished(cx, document, std::move(written), path);
        });
}

void timeline_export_finished(EditorCx& cx, DocumentId document,
                              std::expected<std::vector<std::string>, std::string> written,
                              const fs::path& path) {
    // A successful write can still return a list of losses. Their count is then shown in place of
    // the saved message, so three outcomes are told apart: failed, saved with losses, and saved in
    // full.
    if (!written)
        show_save_failed(cx, document, written.error());
    else if (!written->empty())
        cx.show_toast_about(document, ui::app_texts.plural(ui::AppPlurals::timeline_save_losses,
                                                           std::uint32_t(written->size())));
    else
        show_saved_as(cx, document, path);
}

void import_timeline_file(EditorCx& cx, pui::Pending<pui::PathsAnswer> panel,
                          TimelineImport import) {
    // With no work given, the callback runs on the main thread as soon as a path is known, and any
    // reading of the file is up to it.
    after_panel(
        cx, "timeline_file_chosen", std::move(panel), nullptr,
        [import = std::move(import)](EditorCx& cx, const fs::path& path) { import(cx, path); });
}

}  // namespace vantor_app::editor
