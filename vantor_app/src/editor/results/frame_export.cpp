/*
 * Saves the frame at the playhead as a PNG file. start_frame_export takes a snapshot and opens the
 * save panel; export_frame_task then waits for the path, asks about replacing a file, writes on a
 * background thread and returns to the app to show the result. Cancelling the panel or declining
 * the replacement ends the task without a message.
 */
#include "vantor_app/editor/results/frame_export.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "canvas/exporting/frame_png.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/desktop.hpp"
#include "platform/ui/task.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "vantor_app/ai/export_tool.hpp"
#include "vantor_app/editor/state/replace_question.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using ui::AppText;

// Holds what the writer needs independently of the tab, so edits made or a tab closed while the
// panel is open do not affect the export.
struct FrameSnapshot {
    std::shared_ptr<const document::Project> project;
    std::shared_ptr<media::MediaCache> cache;
    base::Time time;
    std::shared_ptr<canvas::render::PersonMaskProvider> people;
};

pui::Task<> export_frame_task(pui::AsyncApp async, EditorWindowGlobal target,
                              pui::Pending<pui::NewPathAnswer> panel, FrameSnapshot snapshot) {
    const pui::NewPathAnswer answer = co_await std::move(panel);
    // Both layers of the answer must hold a value before the path is read.
    if (!answer || !*answer) co_return;
    const fs::path chosen = **answer;
    // The extension is settled before the replace question, because the file to be written may
    // have another name than the one the user chose; may_replace gets both.
    const fs::path path = ai::with_export_extension(chosen, "png");
    // Awaited by name: g++ 12 mishandles an awaited temporary task.
    auto asked = may_replace(async, target, chosen, path);
    if (!co_await std::move(asked)) co_return;
    auto job = async.background_executor().spawn([snapshot = std::move(snapshot), path] {
        return canvas::exporting::write_frame_png(snapshot.project, snapshot.cache, snapshot.time,
                                                  path, snapshot.people);
    });
    std::expected<void, std::string> result = co_await std::move(job);
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation("frame_export_finished", target, [&](EditorCx& cx) {
            frame_export_finished(cx, std::move(result));
        })(app);
    });
}

}  // namespace

void start_frame_export(EditorCx& cx) {
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    // Taken before the panel opens: the exported frame is the one at the playhead now, not where
    // it stands when a path is chosen.
    FrameSnapshot snapshot{std::make_shared<const document::Project>(tab->project()),
                           tab->media_cache, tab->playhead, cx.editor.people};
    // A project without a saved path, or whose path has no folder part, starts in the Pictures
    // folder.
    fs::path folder = tab->path && tab->path->has_parent_path()
                          ? tab->path->parent_path()
                          : cx.app().platform().standard_folder(pui::StandardFolder::Pictures);
    auto panel = pui::prompt_for_new_path(
        cx.app(), std::move(folder), std::string(ui::app_texts(AppText::frame_file_name)) + ".png");
    cx.cx
        .spawn([target = cx.target(), panel = std::move(panel), snapshot = std::move(snapshot)](
                   pui::WeakEntity<Editor>, pui::AsyncApp async) mutable {
            // The captures are moved into the coroutine's own parameters, so the task does not
            // depend on this lambda staying alive.
            return export_frame_task(std::move(async), target, std::move(panel),
                                     std::move(snapshot));
        })
        .detach();
}

void frame_export_finished(EditorCx& cx, std::expected<void, std::string> result) {
    if (result) {
        cx.show_toast(ui::app_texts(AppText::frame_saved));
        return;
    }
    cx.show_toast(ui::fill_placeholders(ui::app_texts(AppText::frame_save_failed),
                                        {{"reason", result.error()}}));
}

}  // namespace vantor_app::editor
