// GCC 12 reports moves of the open panel's std::expected<std::optional<std::vector>> answer as
// reads of uninitialised storage once they are inlined into the panel task (a false positive).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "vantor_app/editor/state/chosen_paths.hpp"

#include <utility>

#include "platform/ui/async_app.hpp"
#include "platform/ui/task.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;

pui::Task<> chosen_paths_task(pui::AsyncApp async, EditorWindowGlobal target, std::string_view name,
                              pui::Pending<pui::PathsAnswer> panel, ChosenPaths body) {
    pui::PathsAnswer answer = co_await std::move(panel);
    if (!answer || !*answer || (*answer)->empty()) co_return;
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation(name, target,
                                 [&](EditorCx& cx) { body(cx, std::move(**answer)); })(app);
    });
}

}  // namespace

void after_paths_chosen(EditorCx& cx, std::string_view name, pui::Pending<pui::PathsAnswer> panel,
                        ChosenPaths body) {
    cx.cx
        .spawn([target = cx.target(), name, panel = std::move(panel), body = std::move(body)](
                   pui::WeakEntity<Editor>, pui::AsyncApp async) mutable {
            return chosen_paths_task(std::move(async), target, name, std::move(panel),
                                     std::move(body));
        })
        .detach();
}

}  // namespace vantor_app::editor
