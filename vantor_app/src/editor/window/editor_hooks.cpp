/*
 * Answers the shell's general requests, such as quitting, recent projects and settings pages, on
 * behalf of the editor. Requests that would disturb open work are deferred to the editor window
 * and pass through the unsaved question first, while the recent list is read and changed directly.
 * Where no editor is registered, a request either runs without one or gives an empty or false
 * answer.
 */
#include "vantor_app/editor/window/editor_hooks.hpp"

#include "shell/data_folder.hpp"
#include "shell/settings/editing_page.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/documents/quit.hpp"
#include "vantor_app/editor/documents/recent_files.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/window/document_app.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

// Runs `then` on the editor once its unsaved tabs were asked about; false without an editor.
bool after_unsaved_question(pui::App& app, EditorThen then, std::string_view name) {
    // On false, `then` is dropped without being run, so the caller must handle that case itself.
    if (!editor_window_global(app)) return false;
    defer_to_editor_window(
        app, std::nullopt,
        [then = std::move(then)](EditorCx& cx) mutable {
            // confirm_unsaved_then takes the callback over and decides when it runs. With no
            // commands registered nothing can ask, so `then` runs straight away.
            if (DocumentCommands* commands = document_commands(cx.app()))
                commands->confirm_unsaved_then(cx, {}, std::move(then));
            else
                then(cx);
        },
        name);
    // True means only that the question was queued, not that it was asked or answered.
    return true;
}

}  // namespace

void EditorHooks::quit(pui::App& app) {
    request_editor_quit(app);
}

// With an editor, `step` waits for the unsaved question and is then deferred once more, so that it
// runs on the app after the editor's update and not inside it. The result can be ignored because
// the check at the top has already ruled out the false case.
void EditorHooks::with_editor(pui::Fn<void(pui::App&)> step, pui::App& app) {
    if (!editor_window_global(app)) {
        step(app);
        return;
    }
    (void)after_unsaved_question(
        app, [step = std::move(step)](EditorCx& cx) mutable { cx.app().defer(std::move(step)); },
        "run_editor_callback_in_window");
}

// A registered handle isn't enough: the editor itself may be gone, and then the answer is false as
// well.
bool EditorHooks::has_recent_projects(pui::App& app) const {
    const auto global = editor_window_global(app);
    if (!global) return false;
    const auto editor = global->editor.upgrade();
    return editor && !app.read(*editor).recent_files.paths.empty();
}

// Clears first and stores after, so the empty list is what reaches the data folder.
void EditorHooks::clear_recent_projects(pui::App& app) {
    const auto global = editor_window_global(app);
    if (!global) return;
    (void)global->editor.update(app, [](Editor& editor, pui::Context<Editor>& cx) {
        editor.recent_files.paths.clear();
        store_recent_files(editor.recent_files, shell::data_folder());
        cx.notify();
    });
}

std::shared_ptr<shell::DocumentApp> EditorHooks::document_opener() const {
    return editor_document_app();
}

std::vector<shell::AppSettingsPage> EditorHooks::settings_pages() const {
    return {shell::settings::editing_settings_page()};
}

// An unknown page key gives an empty list, not an error.
std::vector<pui::AnyElement> EditorHooks::settings_page_view(
    const shell::AppSettingsPageState& page, pui::Window&, pui::App& app) {
    if (page.key != shell::settings::kEditingPage) return {};
    return shell::settings::render_editing_page(page, app);
}

}  // namespace vantor_app::editor
