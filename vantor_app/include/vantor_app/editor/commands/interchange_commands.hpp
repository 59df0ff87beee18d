#pragma once
// The timeline and caption file commands: sequences exchanged with other editing programs and
// captions with subtitle files. Panels open in the project's folder, else the documents folder,
// else the temporary folder; files are read and written off the main thread. Main thread,
// inside an update of the editor.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "document/project.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// With a tab in view, the save panel suggests the stem of the tab's name ("timeline" without
// one) with the extension ("fcpxml" or "xml"); the current project is written to the chosen
// path in the kind its extension names, FCPXML for any other.
void export_timeline_file(EditorCx& cx, std::string_view extension);

// The file panel "Import Timeline from Another Editor…" (one file); the chosen file goes to
// `import_timeline`.
void on_import_timeline(EditorCx& cx);

// What reading a timeline file into a copy of a project gave: the copy, and what could not be
// carried over or the reader's error.
struct TimelineRead {
    document::Project project;
    std::expected<std::vector<std::string>, std::string> read;
};

// Imports the file's timeline as a new sequence of the tab in view; without one, first opens a
// project of the preferred preset named after the file. The file is read off the main thread
// into a copy of the project.
void import_timeline(EditorCx& cx, const std::filesystem::path& path);

// The read on its tab. When the tab changed since the copy was taken (another revision), the
// file is read again from the project as it is now. A failed read is logged, the editor
// refreshed and "That timeline file cannot be read." shown, as it is for a read that changed
// nothing; otherwise the copy is committed as "Import timeline" (a refusal reported as such)
// and "Timeline imported." or "Timeline imported; {n} things could not be carried over." told.
// A closed tab drops it.
void finish_timeline_import(EditorCx& cx, DocumentId document, std::uint64_t revision,
                            const std::filesystem::path& path, TimelineRead read);

// "There are no captions yet." when the sequence in view has none; else the save panel
// suggests the stem of the tab's name ("captions" without one) with ".srt", and the captions
// are written there (WebVTT for "vtt" in any letter case, else SubRip).
void on_export_captions(EditorCx& cx);

// The file panel "Import Captions…" (one file); the chosen file's captions join the sequence in
// view of the tab in view when the panel opened.
void on_import_captions(EditorCx& cx);

}  // namespace vantor_app::editor
