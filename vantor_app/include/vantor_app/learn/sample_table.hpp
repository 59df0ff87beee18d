#pragma once
// The editor's six sample projects, as `EditorDocumentApp::samples` hands them to the start
// screen and the guide demos: two projects with their media beside them and four single videos.

#include <vector>

#include "shell/home/start_entries.hpp"

namespace vantor_app::learn {

// "trip", "short", "talk", "coast", "waterfall", "earth", with their texts in the interface
// language of the call; the bytes are the program's, shared by every row that names a file.
std::vector<shell::home::SampleProject> sample_projects();

}  // namespace vantor_app::learn
