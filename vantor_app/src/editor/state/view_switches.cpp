/*
 * Action handlers that switch the workspace or close the open menu. Each changes the editor's
 * state first and then notifies, so that the views render again with the new state.
 */
#include "vantor_app/editor/state/view_switches.hpp"

#include <string_view>

#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

namespace {

// The workspace, ticking the guide's step when one is named.
void show_workspace(EditorCx& cx, EditorWorkspace workspace, std::string_view guide_step = {}) {
    cx.editor.workspace = workspace;
    // Colour and Captions name a step; Edit and Audio leave it empty and tick nothing.
    if (!guide_step.empty()) complete_guide_step(cx, guide_step);
    cx.notify();
}

}  // namespace

void on_workspace_edit(EditorCx& cx) {
    show_workspace(cx, EditorWorkspace::Edit);
}

void on_workspace_colour(EditorCx& cx) {
    show_workspace(cx, EditorWorkspace::Colour, "colour");
}

void on_workspace_audio(EditorCx& cx) {
    show_workspace(cx, EditorWorkspace::Audio);
}

void on_show_captions(EditorCx& cx) {
    show_workspace(cx, EditorWorkspace::Captions, "captions");
}

void on_close_menu(EditorCx& cx) {
    cx.editor.open_menu = no_menu;
    cx.notify();
}

}  // namespace vantor_app::editor
