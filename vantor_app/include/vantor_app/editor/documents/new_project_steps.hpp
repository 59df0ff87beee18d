#pragma once
// The start screen's new projects, run on the editor: a goal opens its project with its guide,
// a size card opens an untitled project of that size. Main thread only.

#include <cstddef>
#include <cstdint>

namespace vantor_app::editor {

class EditorCx;

// Opens the goal's project as "{title}.vproj" with the goal attached, and, unless the
// show_guides preference is off, makes the goal's guide the running one (replacing any
// other) and offers its first step; then asks for the files to import. Nothing for a byte of
// no goal.
void run_editor_continuation_start_goal(EditorCx& cx, std::uint8_t goal);

// Opens a project of the preset's size and rate as "Untitled.vproj" in the interface language.
// Nothing past the presets.
void run_editor_continuation_new_project_of_size(EditorCx& cx, std::size_t preset);

}  // namespace vantor_app::editor
