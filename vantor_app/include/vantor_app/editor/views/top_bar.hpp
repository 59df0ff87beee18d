#pragma once
// The editor window's title bar: home, the document's name and save state, undo and redo with
// their steps' names, the workspace switch, the AI Connect chip, the simple or advanced switch,
// help and export. Rebuilt on every render from the editor and the preferences.

#include <string>

#include "ui/chrome/title_bar.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

ui::chrome::TitleBar render_top_bar(EditorCx& cx);

// "Importing…" while media imports run, else "Saved" or "Not saved yet" at the saved step (with
// or without a file), else "Edited, kept safe" once the recovery journal holds the latest
// change, else "Edited".
std::string save_state_text(const OpenDocument& tab);

// "Undo {step}" with the current step's name ("Undo" at the first step), "Redo {step}" with
// the next one's ("Redo" at the last).
std::string undo_label(const OpenDocument& tab);
std::string redo_label(const OpenDocument& tab);

// "Exporting {n}%" with the fraction as a whole percentage, rounded.
std::string export_progress_text(double fraction);

}  // namespace vantor_app::editor
