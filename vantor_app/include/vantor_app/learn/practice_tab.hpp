#pragma once
// The open tab a guide's "Show me" puts in view instead of copying its sample again. Main
// thread.

#include <filesystem>
#include <optional>

#include "shell/home/start_entries.hpp"
#include "vantor_app/editor/state/editor.hpp"

namespace vantor_app::learn {

// The tab that already holds the sample's practice copy (shell::home::is_sample_copy in
// `samples`), the tab in view first, then left to right; none when no tab does.
// A project sample's tab must still show the sample as it came: no unsaved change, no import
// under way, and its file still the sample's bytes; one with changes is left alone, and the
// guide gets a fresh copy. A single file's tab is one whose project holds the copy among its
// media: the guide needs the file in the project, whatever else was done there.
std::optional<editor::DocumentId> practice_tab(const editor::Editor& editor,
                                               const shell::home::SampleProject& sample,
                                               const std::filesystem::path& samples);

}  // namespace vantor_app::learn
