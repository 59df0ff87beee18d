#include "vantor_app/editor/state/view_switches.hpp"

#include "vantor_app/editor/state/guide_steps.hpp"

namespace vantor_app::editor {

void on_workspace_edit(EditorCx& cx) {
    cx.editor.workspace = EditorWorkspace::Edit;
    cx.notify();
}

void on_workspace_colour(EditorCx& cx) {
    cx.editor.workspace = EditorWorkspace::Colour;
    complete_guide_step(cx, "colour");
    cx.notify();
}

void on_workspace_audio(EditorCx& cx) {
    cx.editor.workspace = EditorWorkspace::Audio;
    cx.notify();
}

void on_show_captions(EditorCx& cx) {
    cx.editor.workspace = EditorWorkspace::Captions;
    complete_guide_step(cx, "captions");
    cx.notify();
}

void on_close_menu(EditorCx& cx) {
    cx.editor.open_menu = no_menu;
    cx.notify();
}

}  // namespace vantor_app::editor
