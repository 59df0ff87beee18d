#pragma once
// The demo project: built with generated media into its folder the first time it is asked
// for, in the background, then opened; later requests open the same file, and an open demo
// tab only comes into view. Main thread only.

#include <expected>
#include <filesystem>
#include <string>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Brings the open demo tab into view, or prepares the demo in the background and opens it;
// "The demo project could not be made: {error}" when that fails.
void open_demo(EditorCx& cx);

// The end of the preparation: opens the file, or shows the failure.
void finish_demo_project(EditorCx& cx, std::expected<std::filesystem::path, std::string> result);

}  // namespace vantor_app::editor
