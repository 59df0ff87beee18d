#pragma once
// Opening the files the user names (the Open panel, the start-up arguments, the files the
// desktop hands over, the demo): a project file becomes a tab of its own, read on the main
// thread, or brings its open tab into view. Main thread only.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ui/app.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

namespace vantor_app::editor {

// Whether two paths name one file: the same device and inode when both exist, else the same
// absolute paths once normalised.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The tab whose file path names the same file as `path`.
std::optional<std::size_t> tab_of_file(const Editor& editor, const std::filesystem::path& path);

// Shows the open panel (files, several at a time) and opens what the user chooses, in order.
void on_open(EditorCx& cx);

// Logs "asked to open {path}" under vantor_app::editor. A tab whose file is that file comes
// into view. A project file ("vproj" in any letter case) is read: it opens in a new tab and
// becomes the first recent file, or its error is shown. A timeline file of another editor is
// imported as a sequence. A media file is imported into the tab in view (an "Untitled" project
// of the preferred preset when none is) and placed on its timeline. A file of no kind the
// program opens shows "This kind of file cannot be opened here."
void open_path(EditorCx& cx, const std::filesystem::path& path);

// Imports the media files into the tab in view, first opening an "Untitled" project of the
// preferred preset when none is; with `place` they go onto its timeline too (from the drop's
// point when one is given, as import_paths says).
void import_into_project(EditorCx& cx, std::vector<std::filesystem::path> paths, bool place,
                         std::optional<TimelineDropPoint> aimed = std::nullopt);

// `open_path` for each path, in order.
void open_chosen_paths(EditorCx& cx, const std::vector<std::filesystem::path>& paths);

// The files that are no media are opened one after another as `open_path` does, in order; then
// the media files are imported together into the tab in view (an "Untitled" project of the
// preferred preset when none is), and when the window's pointer is over the timeline placed
// there one after another from the dropped start, on the tracks the pointer aims at.
void on_window_file_drop(EditorCx& cx, const std::vector<std::filesystem::path>& paths);

// The project commands of the editor window (start-up, close request, quit, Close Document),
// installed as the application global.
void install_document_commands(platform::ui::App& app);

}  // namespace vantor_app::editor
