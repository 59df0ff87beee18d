#pragma once
// Quitting through the editor: the unsaved tabs are asked about in the main window, then the
// quit mark is set and the platform asked to quit. The unsaved work kept for recovery is the
// shell's quit step's, not this one's. Main thread, outside any update of the editor.

namespace platform::ui {
class App;
}

namespace vantor_app::editor {

// Asks about each unsettled tab in turn (Save, Don't Save, Cancel), then quits; Cancel ends the
// whole sequence and nothing quits. Without a main window holding the editor, or once it is
// gone, quits at once.
void request_editor_quit(platform::ui::App& app);

}  // namespace vantor_app::editor
