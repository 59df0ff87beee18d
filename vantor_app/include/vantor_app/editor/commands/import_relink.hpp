#pragma once
// Bringing files into the tab in view: the Import panel, Find Missing Files in a chosen
// folder, and a colour file for the selected clip. Main thread, inside an update of the
// editor.

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// With a tab in view, the file panel "Import Media…" (files, several at a time); the chosen
// files are imported into that tab without being placed.
void import_media(EditorCx& cx);

// With a tab in view: "No media file is missing." when its missing list is empty; else the
// folder panel "Look in this folder", and the tab's missing items are searched for in the
// chosen folder. The found ones are relinked as "Find files" and the links resolved again.
void on_relink(EditorCx& cx);

// "Select a video clip first." without a selected clip; else the file panel "Use a Colour
// File…", and the chosen file becomes the clip's colour lookup table.
void on_load_lut(EditorCx& cx);

}  // namespace vantor_app::editor
