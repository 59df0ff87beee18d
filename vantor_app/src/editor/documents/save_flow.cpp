/*
 * Saves a project by cloning it in the editor, writing the clone on the background executor and
 * returning to the editor to record the outcome. save finds the path, asking in a panel if needed;
 * save_to_path takes the snapshot; finish_save ends each write. The map running_saves keeps writes
 * of one document from overlapping: an entry means a write is under way, and the optional inside
 * it holds at most one waiting save. Tasks carry the document's id, not a tab pointer, because the
 * tab may be gone when they resume.
 */
#include "vantor_app/editor/documents/save_flow.hpp"

#include <optional>
#include <utility>

#include "base/utf8.hpp"
#include "document/container/project_jobs.hpp"
#include "document/container/project_names.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/desktop.hpp"
#include "platform/ui/task.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "vantor_app/ai/export_tool.hpp"
#include "vantor_app/editor/documents/recent_files.hpp"
#include "vantor_app/editor/state/replace_question.hpp"
#include "vantor_app/editor/state/save_paths.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using ui::AppText;

pui::Task<> save_writer_task(pui::AsyncApp async, EditorWindowGlobal target,
                             document::container::SaveInput input, DocumentId id, SaveMark mark,
                             EditorThen then) {
    // Copied before input moves into the job, because finish_save still needs the path.
    const fs::path path = input.target;
    // Awaited by name: g++ 12 mishandles an awaited temporary task.
    auto job = async.background_executor().spawn([input = std::move(input)]() mutable {
        return document::container::save_project_job(std::move(input));
    });
    std::expected<void, std::string> result = co_await std::move(job);
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation(
            "run_editor_continuation_project_saved", target, [&](EditorCx& cx) {
                finish_save(cx, std::move(result), id, path, mark, std::move(then));
            })(app);
    });
}

pui::Task<> save_panel_task(pui::AsyncApp async, EditorWindowGlobal target,
                            pui::Pending<pui::NewPathAnswer> panel, DocumentId id,
                            EditorThen then) {
    const pui::NewPathAnswer answer = co_await std::move(panel);
    // An empty answer at either level ends the save, and then is dropped without running, so a
    // close or quit that waits on this save does not go ahead.
    if (!answer || !*answer) co_return;
    const fs::path chosen = **answer;
    // The path to be written can differ from the one picked in the panel, so may_replace is given
    // both.
    fs::path path = project_file_path(chosen);
    // Awaited by name: g++ 12 mishandles an awaited temporary task.
    auto asked = may_replace(async, target, chosen, path);
    if (!co_await std::move(asked)) co_return;
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation(
            "run_editor_continuation_save_path_chosen", target,
            [&](EditorCx& cx) { save_to_path(cx, id, std::move(path), std::move(then)); })(app);
    });
}

void start_save_job(EditorCx& cx, DocumentId id, document::container::SaveInput input,
                    SaveMark mark, EditorThen then) {
    cx.cx
        .spawn([target = cx.target(), input = std::move(input), id, mark, then = std::move(then)](
                   pui::WeakEntity<Editor>, pui::AsyncApp async) mutable {
            return save_writer_task(std::move(async), target, std::move(input), id, mark,
                                    std::move(then));
        })
        .detach();
}

EditorThen one_after_another(EditorThen first, EditorThen second) {
    // An empty callback must not be called, so a missing side yields the other one unchanged.
    if (!first) return second;
    if (!second) return first;
    return [first = std::move(first), second = std::move(second)](EditorCx& cx) mutable {
        first(cx);
        second(cx);
    };
}

// The document's save job ended: the save waiting for it starts, or the document has none.
void start_waiting_save(EditorCx& cx, DocumentId id) {
    const auto running = cx.editor.running_saves.find(id);
    if (running == cx.editor.running_saves.end()) return;
    // No save is waiting, so the entry goes and the next save_to_path for this document starts at
    // once.
    if (!running->second) {
        cx.editor.running_saves.erase(running);
        return;
    }
    // The waiting save is moved out and its slot emptied before it starts. The map entry itself
    // stays, so a save requested during this new write queues behind it.
    WaitingSave next = std::move(*running->second);
    running->second.reset();
    next.start(cx, std::move(next.then));
}

}  // namespace

void save(EditorCx& cx, DocumentId id, bool save_as, EditorThen then) {
    const OpenDocument* tab = cx.editor.find_tab(id);
    if (!tab) return;
    // A plain save of a document that has a path needs no panel; save-as and a first save both go
    // on to ask.
    if (!save_as && tab->path) {
        save_to_path(cx, id, *tab->path, std::move(then));
        return;
    }
    auto panel =
        pui::prompt_for_new_path(cx.app(), ai::export_start_folder(tab->path, cx.app().platform()),
                                 suggested_project_file_name(tab->name));
    cx.cx
        .spawn([target = cx.target(), panel = std::move(panel), id, then = std::move(then)](
                   pui::WeakEntity<Editor>, pui::AsyncApp async) mutable {
            return save_panel_task(std::move(async), target, std::move(panel), id, std::move(then));
        })
        .detach();
}

void save_to_path(EditorCx& cx, DocumentId id, fs::path path, EditorThen then) {
    const OpenDocument* tab = cx.editor.find_tab(id);
    if (!tab) return;
    // The mark is taken together with the clone, so it describes just what is written. Edits made
    // during the write move the document past it.
    const SaveMark mark = save_mark(tab->edits);
    document::container::SaveInput input{
        document::clone_project(tab->project()), tab->kept, std::move(path),
        shell::Preferences::global_or_default(cx.app()).backup_on_save};
    const auto running = cx.editor.running_saves.find(id);
    if (running == cx.editor.running_saves.end()) {
        // The entry must exist before another save of this document is requested, or two jobs
        // could write at the same time.
        cx.editor.running_saves.emplace(id, std::nullopt);
        start_save_job(cx, id, std::move(input), mark, std::move(then));
        return;
    }
    std::optional<WaitingSave>& waiting = running->second;
    EditorThen thens =
        waiting ? one_after_another(std::move(waiting->then), std::move(then)) : std::move(then);
    // A newer save takes the place of the one waiting, but both follow-ups are kept. With saves A,
    // B and C in quick succession, A is being written, B waits and C replaces it: A and then C are
    // written, and after C the follow-ups of B and C run in that order.
    waiting = WaitingSave{
        [id, input = std::move(input), mark](EditorCx& later, EditorThen follow_up) mutable {
            start_save_job(later, id, std::move(input), mark, std::move(follow_up));
        },
        std::move(thens)};
}

void finish_save(EditorCx& cx, std::expected<void, std::string> result, DocumentId id,
                 const fs::path& path, SaveMark mark, EditorThen then) {
    // Comes before the result is looked at, because a failed write must free the slot too;
    // otherwise later saves of this document would wait for ever. It also means that then finds
    // running_saves up to date if it saves again.
    start_waiting_save(cx, id);
    // On failure then is not run, so a tab is not closed and the app does not quit on the strength
    // of a save that did not happen.
    if (!result) {
        cx.show_toast_about(id, ui::fill_placeholders(ui::app_texts(AppText::project_save_failed),
                                                      {{"reason", result.error()}}));
        cx.notify();
        return;
    }
    // The tab may have been closed during the write. The file exists all the same, so the recent
    // list, the toast and then still follow.
    if (OpenDocument* tab = cx.editor.find_tab(id)) {
        tab->name = document::container::project_name_from_path(path);
        tab->path = path;
        record_finished_save(id, tab->edits, tab->autosave, mark, cx.now());
    }
    remember_recent(cx, path);
    cx.show_toast_about(
        id, ui::fill_placeholders(ui::app_texts(AppText::saved_as),
                                  {{"name", base::replace_invalid_utf8(path.filename().native())}}));
    // then may close the tab, so the tab pointer is not used after it, and the unsaved flag is
    // worked out last from the tabs that remain.
    if (then) then(cx);
    refresh_unsaved_flag(cx.editor);
    cx.notify();
}

}  // namespace vantor_app::editor
