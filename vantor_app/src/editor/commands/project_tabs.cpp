/*
 * Leaves the active tab for the start screen. Playback is stopped before the active tab is
 * cleared, and keyboard focus moves to the start screen's own handle before the redraw is
 * requested.
 */
#include "vantor_app/editor/commands/project_tabs.hpp"

#include "shell/home/start_screen.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"

namespace vantor_app::editor {

void show_start_screen(EditorCx& cx) {
    Editor& editor = cx.editor;
    monitor::stop_playback(cx);
    editor.active_tab.reset();
    editor.pending_drag.reset();
    end_guide(cx);
    cx.window.focus(cx.app().read(editor.start_screen).focus_handle);
    cx.notify();
}

}  // namespace vantor_app::editor
