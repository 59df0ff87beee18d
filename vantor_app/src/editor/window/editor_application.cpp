/*
 * Sets up the editor in its window and connects it to the shell's life cycle of start, opening
 * files, closing and crash recovery. open_root has to come first: it makes the editor and
 * registers the global handle that the start, close and recovery steps look up. Those steps then
 * run as named continuations on the editor, and each has its own answer for when no editor is
 * registered. It also fills the hook globals with the functions that do the actual work.
 */
#include "vantor_app/editor/window/editor_application.hpp"

#include "document/recovery/recovery_session.hpp"
#include "document/recovery/tab_autosave.hpp"
#include "platform/ui/window.hpp"
#include "vantor_app/ai/ai_tool_host.hpp"
#include "vantor_app/editor/commands/drops.hpp"
#include "vantor_app/editor/commands/export_commands.hpp"
#include "vantor_app/editor/commands/import_relink.hpp"
#include "vantor_app/editor/commands/interchange_commands.hpp"
#include "vantor_app/editor/commands/media_import.hpp"
#include "vantor_app/editor/commands/pointer_tools.hpp"
#include "vantor_app/editor/commands/sheet_results.hpp"
#include "vantor_app/editor/commands/zoom.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/documents/open_files.hpp"
#include "vantor_app/editor/documents/startup.hpp"
#include "vantor_app/editor/results/result_ends.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/document_imports.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/pointer_hooks.hpp"
#include "vantor_app/editor/state/sheet_starts.hpp"
#include "vantor_app/editor/views/sheets/open_sheet.hpp"
#include "vantor_app/editor/window/editor_hooks.hpp"
#include "vantor_app/editor/window/keymap.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

// The AI tools' way to the editor: one continuation, run at once.
class EditorWindowLink final : public ai::EditorLink {
  public:
    // The closure refers to `step` on the caller's stack, which works because the continuation is
    // called in the same expression and not kept. The result is passed back so the caller can tell
    // whether the step ran.
    bool update(pui::App& app, pui::Fn<void(ai::AiEditor&, pui::App&)> step) override {
        return EditorContinuation("run_editor_continuation_ai_tool", std::nullopt,
                                  [&](EditorCx& cx) { step(cx, cx.app()); })(app);
    }
};

}  // namespace

// Returns a borrowed pointer that the global still owns. It is null when the global was not set,
// so callers have to check it.
DocumentCommands* document_commands(pui::App& app) {
    const auto* global = app.try_global<DocumentCommandsGlobal>();
    return global ? global->commands.get() : nullptr;
}

EditorApplication::EditorApplication(bool demo)
    : demo_(demo), hooks_(std::make_shared<EditorHooks>()) {}

std::vector<pui::KeyBinding> EditorApplication::key_bindings() const {
    return install_editor_keymap();
}

std::shared_ptr<shell::ai::ToolHost> EditorApplication::tool_host() const {
    return std::make_shared<ai::AiToolHost>();
}

// Makes the editor, registers it and its hooks as globals, and returns it as the window's root
// view.
pui::AnyView EditorApplication::open_root(pui::Window& window, pui::App& app,
                                          shell::RecentFiles recent) {
    pui::Entity<Editor> editor = app.new_entity<Editor>(
        [&](pui::Context<Editor>& cx) { return Editor::create(std::move(recent), window, cx); });
    // The global holds only a weak handle, so it doesn't keep the editor alive; the strong one
    // goes into the returned view.
    app.set_global(EditorWindowGlobal{pui::AnyWindowHandle(window.id()), editor.downgrade()});
    app.set_global(ai::EditorLinkGlobal{std::make_shared<EditorWindowLink>()});
    install_document_commands(app);
    install_result_ends(app);
    // These hook structs are filled by position, so the functions must stay in the order of the
    // fields.
    app.set_global(DocumentImports{import_paths, import_media, import_timeline});
    app.set_global(SheetHooks{sheets::open_sheet_view, run_editor_continuation_sequence_sheet_ok,
                              run_editor_continuation_speed_sheet_ok, export_file});
    app.set_global(PointerHooks{on_timeline_mouse_down, on_timeline_context_click,
                                on_timeline_scroll_wheel, on_viewer_drag_start,
                                card_drag_snap_guide});
    return pui::AnyView(editor);
}

// Call after open_root. Without the registered editor it returns early, and the recovery slots and
// paths passed in are dropped.
void EditorApplication::start_up(pui::Window& window, pui::App& app,
                                 std::vector<document::RecoverySlot> slots,
                                 std::vector<std::filesystem::path> paths) {
    const auto global = editor_window_global(app);
    if (!global) return;
    (void)EditorContinuation(
        "run_editor_continuation_startup",
        EditorWindowGlobal{pui::AnyWindowHandle(window.id()), global->editor},
        [&](EditorCx& cx) { finish_startup(cx, std::move(slots), std::move(paths), demo_); })(app);
}

// The paths are copied into the closure because the step runs later, when the caller's vector may
// be gone.
void EditorApplication::open_paths(pui::App& app, const std::vector<std::filesystem::path>& paths) {
    defer_to_editor_window(
        app, std::nullopt, [paths](EditorCx& cx) { open_system_paths(cx, paths); },
        "run_editor_continuation_launch_file");
}

// Answers at once, while the question to the user is still open. With one unsettled tab out of two
// it returns false and the window stays; once the question is dealt with, the callback removes the
// window itself.
bool EditorApplication::close_check(pui::Window& window, pui::App& app) {
    const auto global = editor_window_global(app);
    if (!global) return true;
    // Stays true unless the step below changes it, so a step that doesn't run leaves the window
    // free to close.
    bool may_close = true;
    (void)EditorContinuation(
        "run_editor_continuation_close_requested",
        EditorWindowGlobal{pui::AnyWindowHandle(window.id()), global->editor}, [&](EditorCx& cx) {
            DocumentCommands* commands = document_commands(cx.app());
            // With no tabs open all_of is true, so an empty editor closes without a question.
            const bool settled = std::ranges::all_of(
                cx.editor.tabs, [](const OpenDocument& tab) { return tab.settled(); });
            if (settled || !commands) return;
            may_close = false;
            commands->confirm_unsaved_then(cx, {}, [](EditorCx& then) { then.window.remove(); });
        })(app);
    return may_close;
}

// Recovery is attempted with or without an editor: first inside a continuation, which can pass the
// editor's context, otherwise with a null context.
void EditorApplication::keep_for_recovery(pui::App& app) {
    const auto global = editor_window_global(app);
    // The && keeps `*global` from being read when it is empty. `kept` is also false when the
    // continuation didn't run, so that case reaches the fallback too.
    const bool kept =
        global && EditorContinuation("keep_for_recovery", *global, [&](EditorCx& cx) {
            document::keep_for_recovery(&cx, document::recovery_session(), autosave_time(app));
        })(app);
    if (!kept)
        document::keep_for_recovery(nullptr, document::recovery_session(), autosave_time(app));
}

}  // namespace vantor_app::editor
