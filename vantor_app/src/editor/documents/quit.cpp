/*
 * Quits the app once the unsaved-changes questions have been answered, or directly when the editor
 * continuation reports that it did not run.
 */
#include "vantor_app/editor/documents/quit.hpp"

#include "platform/ui/app.hpp"
#include "shell/app_hooks.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

void quit_now(pui::App& app) {
    // The confirmation is set first, so it already stands when quitting begins.
    shell::set_quit_confirmed();
    app.quit();
}

}  // namespace

void request_editor_quit(pui::App& app) {
    const bool asked =
        EditorContinuation("run_editor_continuation_quit_guard", std::nullopt, [](EditorCx& cx) {
            // The quit is deferred instead of being called from within the running editor
            // callback.
            EditorThen quit_after = [](EditorCx& then) { then.app().defer(quit_now); };
            if (DocumentCommands* commands = document_commands(cx.app()))
                commands->confirm_unsaved_then(cx, {}, std::move(quit_after));
            else
                quit_after(cx);
        })(app);
    if (!asked) quit_now(app);
}

}  // namespace vantor_app::editor
