/*
 * Runs a step on the editor from code that holds only the app, such as the end of a background
 * task. An EditorContinuation finds its target window and editor, enters both and builds the
 * EditorCx that the step receives. If either has gone, the step is dropped and the call returns
 * false.
 */
#include "vantor_app/editor/state/continuations.hpp"

#include <string>

#include "platform/ui/detail/app_core.hpp"
#include "platform/ui/window.hpp"
#include "shell/main_window.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

std::optional<EditorWindowGlobal> editor_window_global(pui::App& app) {
    const EditorWindowGlobal* stored = app.try_global<EditorWindowGlobal>();
    if (!stored) return std::nullopt;
    return *stored;
}

namespace {

// The explicit target, else the main window with the stored editor, else the stored global.
std::optional<EditorWindowGlobal> resolve_target(pui::App& app,
                                                 std::optional<EditorWindowGlobal> target) {
    if (target) return target;
    // This is a copy, so putting in the main window's handle below does not alter the stored
    // global.
    std::optional<EditorWindowGlobal> stored = editor_window_global(app);
    if (!stored) return std::nullopt;
    if (const shell::MainWindow* main = app.try_global<shell::MainWindow>())
        stored->window = main->handle;
    return stored;
}

}  // namespace

bool EditorContinuation::operator()(pui::App& app) {
    // A continuation is good for one call; a second one is a programming error and ends in a fatal
    // message.
    if (!step_) pui::detail::fatal("an editor continuation ran twice: ", name_);
    EditorStep step = std::move(*step_);
    // Moving out of an optional leaves it engaged, so only this reset lets the check above notice
    // a second call, even one made from within the step.
    step_.reset();
    const std::optional<EditorWindowGlobal> target = resolve_target(app, std::move(target_));
    if (!target) return false;
    bool ran = false;
    (void)target->window.update_any(app, [&](pui::Window& window, pui::App& a) {
        // A window without a root view is passed over, and ran stays false.
        if (!window.has_root_view()) return;
        (void)target->editor.update(a, [&](Editor& editor, pui::Context<Editor>& cx) {
            EditorCx ecx(editor, window, cx);
            step(ecx);
            ran = true;
        });
    });
    return ran;
}

void defer_to_editor_window(pui::App& app, std::optional<EditorWindowGlobal> target,
                            EditorStep step, std::string_view name) {
    // The result is ignored, so a caller is not told when the step could not run.
    app.defer([continuation = EditorContinuation(name, std::move(target), std::move(step))](
                  pui::App& a) mutable { (void)continuation(a); });
}

}  // namespace vantor_app::editor
