/*
 * Draws the editor window: top bar, the layout or start screen, an optional help column, the tour,
 * drag listeners and a toast. Each render first settles title and focus, then works out which
 * panels fit, then builds the element tree and attaches the listeners. Listeners outlive the
 * render, so they hold a weak handle and build a fresh editor context when they fire. Drops and
 * Close Document all go through that path and do nothing once the editor is gone.
 */
#include <string>

#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "shell/actions.hpp"
#include "shell/app.hpp"
#include "shell/home/start_screen.hpp"
#include "shell/learn/learn_panel.hpp"
#include "shell/window_actions.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/toast.hpp"
#include "ui/widgets/tab_strip.hpp"
#include "vantor_app/editor/commands/drops.hpp"
#include "vantor_app/editor/documents/document_commands.hpp"
#include "vantor_app/editor/documents/open_files.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/views/layout.hpp"
#include "vantor_app/editor/views/top_bar.hpp"
#include "vantor_app/editor/window/dispatch.hpp"
#include "vantor_app/editor/window/keymap.hpp"
#include "vantor_app/editor/window/pointer_drags.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

namespace {

// Runs f(EditorCx&) on the editor in the listener's window; nothing once the editor is gone.
template <class F>
void in_editor(const pui::WeakEntity<Editor>& weak, pui::Window& window, pui::App& app, F f) {
    (void)weak.update(app, [&](Editor& editor, pui::Context<Editor>& cx) {
        // The context refers to the editor, window and update scope of this call, so `f` must not
        // keep it for later.
        EditorCx ecx(editor, window, cx);
        f(ecx);
    });
}

// Close Document closes the tab in view, asking first when it is unsettled.
void close_document(const pui::WeakEntity<Editor>& weak, pui::Window& window, pui::App& app) {
    // The strong handle keeps the editor alive while `record` refers into it.
    const auto editor = weak.upgrade();
    if (!editor) return;
    const Editor& record = app.read(*editor);
    // `count` doubles as the index for "no tab in view": with three tabs and none active, 3 is
    // passed on, one past the last valid index.
    const std::size_t count = record.tabs.size();
    const auto on_close =
        ui::components::tabs::tab_handler([weak](std::size_t index, pui::Window& w, pui::App& a) {
            in_editor(weak, w, a, [index](EditorCx& cx) {
                DocumentCommands* commands = document_commands(cx.app());
                // The index is checked again against the tabs as they are now, so a stale or
                // past-the-end index closes nothing. From here on the tab is known by its document
                // id, which doesn't shift when other tabs close.
                if (commands && index < cx.editor.tabs.size())
                    commands->close_tab_asking(cx, cx.editor.tabs[index].document_id);
            });
        });
    (void)ui::components::tabs::close_selected_tab(record.active_tab.value_or(count), count,
                                                   on_close, window, app);
}

}  // namespace

// Also changes state: it uses up the focus request and records whether the start screen is in
// view, so the order of the steps below matters.
pui::AnyElement Editor::render(pui::Window& window, pui::Context<Editor>& cx) {
    EditorCx ecx(*this, window, cx);
    // Null when no document is in view; that one fact picks the window title, the focus and the
    // main content.
    const OpenDocument* active = active_document();
    window.set_title(active ? active->name : std::string(shell::app_identity().display_name));
    // A one-time request: the flag is cleared so later renders don't pull the focus back from
    // wherever the user has moved it.
    if (focus_request) {
        focus_request = false;
        window.focus(editing_focus);
    }
    const ui::ThemeColours& c = ui::theme_colours(cx);

    const bool start_in_view = !active;
    // Focus moves only on the render where the start screen comes into view; otherwise every
    // redraw would take it again. The stored flag must therefore be updated after this test, not
    // before.
    if (start_in_view && !start_screen_in_view) window.focus(cx.read(start_screen).focus_handle);
    start_screen_in_view = start_in_view;

    // In a narrow window the help takes the inspector's place rather than squeezing the monitor,
    // and steps aside while a coach mark points at the inspector.
    const bool narrow = !help_fits_beside_layout(window.viewport_size().width);
    // The help is also left out when the start screen already shows the learn page, so the same
    // material doesn't appear twice.
    const bool help = help_shown &&
                      !(start_in_view && cx.read(start_screen).shows_learn_page(cx)) &&
                      !(narrow && cx.read(tour).points_at("inspector"));
    // Hidden only when the help is really drawn in a narrow window. If a coach mark points at the
    // inspector there, `help` is false and the inspector comes back for it to point at.
    const bool inspector_shown = !help || !narrow;
    pui::AnyElement content =
        active ? render_layout(ecx, inspector_shown) : pui::AnyView(start_screen).into_element();
    pui::Div row =
        pui::div().id("editor-row").flex_1().flex_row().overflow_hidden().child(std::move(content));
    if (help) {
        // This `help` is the column element and hides the flag of the same name inside the block.
        // Not shrinking keeps the column at its full width, so the content beside it gives up the
        // space.
        pui::Div help = pui::div()
                            .id("help-column")
                            .w(pui::px(help_column_width))
                            .flex_shrink_0()
                            .h_full()
                            .p(16)
                            .border_l(1)
                            .border_color(c.border)
                            .bg(c.panel)
                            .child(shell::learn::side_panel_element(learn_panel, cx));
        row = std::move(row).child(std::move(help));
    }

    // The key context and the tracked focus sit on the root, so key bindings tied to the editor's
    // context apply while focus is anywhere inside it.
    pui::Div root = shell::bind_window_actions(pui::div()
                                                   .id("vantor")
                                                   .key_context(editor_key_context)
                                                   .track_focus(root_focus)
                                                   .size_full()
                                                   .flex_col()
                                                   .bg(c.background)
                                                   .text_color(c.text));
    // Copied into each listener below. A strong handle there would let the editor's own elements
    // keep it alive, and `ecx` can't be captured because it ends with this render.
    const pui::WeakEntity<Editor> weak = cx.weak_entity();
    root = std::move(root)
               .on_action<shell::CloseDocument>([weak](const shell::CloseDocument&, pui::Window& w,
                                                       pui::App& a) { close_document(weak, w, a); })
               .on_drop<pui::ExternalPaths>(
                   [weak](const pui::ExternalPaths& dropped, pui::Window& w, pui::App& a) {
                       // Capturing `dropped` by reference is enough, as in_editor runs the step
                       // before the listener returns.
                       in_editor(weak, w, a,
                                 [&](EditorCx& ecx) { on_window_file_drop(ecx, dropped.paths); });
                   })
               .on_drop<MediaDrag>([weak](const MediaDrag& dragged, pui::Window& w, pui::App& a) {
                   in_editor(weak, w, a,
                             [&](EditorCx& ecx) { on_timeline_media_drop(ecx, dragged); });
               })
               .on_drop<TitleDrag>([weak](const TitleDrag& dragged, pui::Window& w, pui::App& a) {
                   in_editor(weak, w, a,
                             [&](EditorCx& ecx) { on_timeline_title_drop(ecx, dragged); });
               })
               .on_drop<EffectDrag>([weak](const EffectDrag& dragged, pui::Window& w, pui::App& a) {
                   in_editor(weak, w, a,
                             [&](EditorCx& ecx) { on_timeline_effect_drop(ecx, dragged); });
               })
               .child(render_top_bar(ecx).render(window, cx))
               .child(std::move(row))
               .child(pui::AnyView(tour).into_element())
               .child(pointer_drag_listeners(weak));
    // The toast is added last, after the other children, and only when there is one to show.
    if (auto toast = ui::render_toast(window, cx)) root = std::move(root).child(std::move(*toast));
    return bind_action_listeners(std::move(root), ecx).into_element();
}

}  // namespace vantor_app::editor
