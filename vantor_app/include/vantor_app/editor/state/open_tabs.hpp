#pragma once
// Putting another open tab in view, closing one, and opening a project that exists only in
// memory. Main thread only.

#include <cstddef>
#include <optional>
#include <string>

#include "document/project.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Puts the tab in view: playback stops, the drag in progress ends, the editing area takes the
// focus on the next render, the monitor empties and a stale toast goes. Nothing, not even a redraw,
// for an index past the tabs or the tab already in view.
void activate_tab(EditorCx& cx, std::size_t index);

// Removes the tab (its unsaved work was settled by the caller) and its recovery slot. The tab
// that takes its place, or the new last one, comes into view; a tab left of the one in view
// keeps that one in view; without tabs the start screen shows. Nothing past the tabs.
void close_tab(EditorCx& cx, std::size_t index);

// Adds a saved tab without a file for the project, with the goal whose guide it completes.
DocumentId open_in_tab(EditorCx& cx, document::Project project, std::string name,
                       std::optional<StarterGoalByte> goal);

// Opens a project of one "Sequence 1" in the preferred sequence preset (the last preset for an
// index past them) under `name`, without a guide.
DocumentId open_preferred_project(EditorCx& cx, std::string name);

}  // namespace vantor_app::editor
