/*
 * Opens the demo project, preparing its files in the background first unless it is already open in
 * a tab. The result, a path or an error text, returns to the editor window through a continuation
 * and ends in finish_demo_project, which opens the file or shows a toast.
 */
#include "vantor_app/editor/documents/demo_project.hpp"

#include "document/container/project_jobs.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/task.hpp"
#include "shell/data_folder.hpp"
#include "shell/selftest/demo_project.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "vantor_app/editor/documents/demo_folder.hpp"
#include "vantor_app/editor/documents/open_files.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;
using Prepared = std::expected<fs::path, std::string>;

// The parameters are taken by value because the coroutine lives on after its caller has returned.
// The folder moves on into the background job.
pui::Task<> demo_project_task(pui::AsyncApp async, EditorWindowGlobal target, fs::path folder) {
    // Awaited by name: g++ 12 mishandles an awaited temporary task.
    auto job = async.background_executor().spawn([folder = std::move(folder)] {
        return document::container::prepare_demo_project_job(folder,
                                                             shell::selftest::build_demo_project);
    });
    Prepared result = co_await std::move(job);
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation("run_editor_continuation_demo_ready", target, [&](EditorCx& cx) {
            finish_demo_project(cx, std::move(result));
        })(app);
    });
}

}  // namespace

void open_demo(EditorCx& cx) {
    Prepared folder = demo_folder(shell::data_folder());
    if (!folder) {
        finish_demo_project(cx, std::move(folder));
        return;
    }
    const fs::path file = document::container::demo_project_file(*folder);
    // An already open demo goes straight to open_path, so its files are not prepared again
    // underneath the tab.
    if (tab_of_file(cx.editor, file)) {
        open_path(cx, file);
        return;
    }
    cx.cx
        .spawn([target = cx.target(), folder = std::move(*folder)](pui::WeakEntity<Editor>,
                                                                   pui::AsyncApp async) mutable {
            // This lambda only returns the task and is no coroutine itself, so what it captured
            // moves into the parameters of demo_project_task and does not depend on the lambda
            // staying alive.
            return demo_project_task(std::move(async), target, std::move(folder));
        })
        .detach();
}

void finish_demo_project(EditorCx& cx, Prepared result) {
    if (result) {
        open_path(cx, *result);
        return;
    }
    cx.show_toast(ui::fill_placeholders(ui::app_texts(ui::AppText::demo_failed),
                                        {{"error", result.error()}}));
}

}  // namespace vantor_app::editor
