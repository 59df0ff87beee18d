/*
 * Moves timelines and captions between the active project and files. The menu handlers ask for a
 * path and give the pending answer to result_ends together with what is needed to go on. For a
 * timeline import, import_timeline makes sure a project is open, read_timeline reads the file in
 * the background and finish_timeline_import commits the outcome. The document id and revision
 * travel with that job, so a result reaches the document it was read for and does not overwrite
 * newer edits.
 */
#include "vantor_app/editor/commands/interchange_commands.hpp"

#include <spdlog/spdlog.h>

#include <optional>
#include <utility>

#include "base/log.hpp"
#include "base/utf8.hpp"
#include "document/container/project_names.hpp"
#include "interchange/timeline_files.hpp"
#include "platform/ui/desktop.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "vantor_app/ai/export_tool.hpp"
#include "vantor_app/editor/state/background_result.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/commit_edit.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/state/result_ends.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using ui::AppText;

constexpr std::string_view kLogTarget = "vantor_app::editor::commands";

pui::Pending<pui::NewPathAnswer> ask_for_new_file(EditorCx& cx, const OpenDocument& tab,
                                                  std::string name) {
    return pui::prompt_for_new_path(
        cx.app(),
        ai::export_start_folder(tab.path, cx.app().platform(), pui::StandardFolder::Documents),
        std::move(name));
}

pui::Pending<pui::PathsAnswer> ask_for_file(EditorCx& cx, AppText prompt) {
    return pui::prompt_for_paths(
        cx.app(), pui::PathPromptOptions{true, false, false, std::string(ui::app_texts(prompt))});
}

// The job works on its own copy of the project, so the tab stays usable while the file is read.
// The finish step gets the document id instead of the tab pointer, because the tab may be closed
// by then.
void read_timeline(EditorCx& cx, const OpenDocument& tab, fs::path path) {
    run_in_background(
        cx, "finish_timeline_import",
        [project = tab.project(), path]() mutable {
            auto read = interchange::read_timeline_file(project, path);
            return TimelineRead{std::move(project), std::move(read)};
        },
        [document = tab.document_id, revision = tab.revision(), path](EditorCx& cx,
                                                                      TimelineRead read) {
            finish_timeline_import(cx, document, revision, path, std::move(read));
        });
}

void show_unreadable(EditorCx& cx) {
    cx.show_toast(ui::app_texts(AppText::timeline_unreadable));
    cx.notify();
}

}  // namespace

void export_timeline_file(EditorCx& cx, std::string_view extension) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    result_ends(cx.app()).export_timeline(
        cx, ask_for_new_file(cx, *tab, ai::suggested_export_name(tab->name, extension, "timeline")),
        tab->project());
}

void on_import_timeline(EditorCx& cx) {
    result_ends(cx.app()).import_timeline_file(cx, ask_for_file(cx, AppText::import_timeline),
                                               import_timeline);
}

void import_timeline(EditorCx& cx, const fs::path& path) {
    // With no project open, one is opened under the file's name. A file name need not be valid
    // UTF-8, so invalid bytes are replaced before it is used as text.
    if (!cx.editor.active_document())
        open_preferred_project(cx, base::replace_invalid_utf8(path.filename().native()));
    // Looked up again because the call above may have opened a tab. If there is still none, the
    // import ends with the unreadable message.
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) {
        show_unreadable(cx);
        return;
    }
    read_timeline(cx, *tab, path);
}

void finish_timeline_import(EditorCx& cx, DocumentId document, std::uint64_t revision,
                            const fs::path& path, TimelineRead read) {
    OpenDocument* tab = cx.editor.find_tab(document);
    if (!tab) return;
    // The read project was built on an older revision, and committing it would undo the edits made
    // since. If the job started at revision 7 and the tab is now at 9, the result is dropped and a
    // new job starts with 9. This repeats until no edit falls within a read.
    if (tab->revision() != revision) {
        read_timeline(cx, *tab, path);
        return;
    }
    if (!read.read) {
        base::log_record(spdlog::level::info, kLogTarget,
                         "a timeline file could not be read: " + read.read.error());
        cx.document_changed(document);
        show_unreadable(cx);
        return;
    }
    // A read that succeeds but leaves the project equal to the current one is reported like an
    // unreadable file, and no history step is made.
    if (read.project == tab->project()) {
        show_unreadable(cx);
        return;
    }
    if (!commit_edit(cx, *tab, AppText::step_import_timeline, std::move(read.project),
                     tab->edits.selection))
        return;
    // A successful read holds the entries that were left out: none gives the plain success text,
    // three give the plural text for 3.
    const auto left_out = static_cast<std::uint32_t>(read.read->size());
    cx.show_toast(left_out == 0
                      ? std::string(ui::app_texts(AppText::timeline_imported))
                      : ui::app_texts.plural(ui::AppPlurals::timeline_import_losses, left_out));
}

void on_export_captions(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    // A sequence that is not null also proves that tab is not null, which the lines below rely on.
    if (!sequence) return;
    // Tested before the prompt, so the user is not asked for a file name when there is nothing to
    // write.
    if (sequence->captions->empty()) {
        cx.show_toast(ui::app_texts(AppText::no_captions_to_export));
        cx.notify();
        return;
    }
    result_ends(cx.app()).export_captions(
        cx, ask_for_new_file(cx, *tab, document::container::captions_file_stem(tab->name) + ".srt"),
        document::collect_captions(*sequence->captions));
}

void on_import_captions(EditorCx& cx) {
    result_ends(cx.app()).import_captions(cx, ask_for_file(cx, AppText::import_captions));
}

}  // namespace vantor_app::editor
