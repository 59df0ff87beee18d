#pragma once
// Export Frame: the picture of the sequence in view at the playhead saved as a PNG file, from a
// snapshot taken when the command ran. Main thread only.

#include <expected>
#include <string>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Snapshots the tab in view, its media cache and playhead, and opens the save panel ("Frame.png"
// in the project's folder, else the pictures folder). The chosen name takes the extension "png";
// when that names another file that exists, the user is asked before it is replaced, and Cancel
// writes nothing. The frame is rendered and written off the main thread.
void start_frame_export(EditorCx& cx);

// "Frame saved." or "The frame could not be saved: {reason}".
void frame_export_finished(EditorCx& cx, std::expected<void, std::string> result);

}  // namespace vantor_app::editor
