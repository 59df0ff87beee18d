#pragma once
// Where a project is saved: the name the save panel proposes and the path a chosen name
// becomes.

#include <filesystem>
#include <string>
#include <string_view>

namespace vantor_app::editor {

// "{stem}.vproj" for the tab's name ("Untitled.vproj", in the interface language, when the
// name has no stem).
std::string suggested_project_file_name(std::string_view tab_name);

// The chosen path with the project extension: kept when its extension is "vproj" in any
// letter case, otherwise the extension replaced (or ".vproj" appended when there is none).
std::filesystem::path project_file_path(std::filesystem::path chosen);

// The save panel asked about the chosen name; the adjusted one is another file that exists,
// so the user is asked before it is replaced.
bool asks_before_replacing(const std::filesystem::path& chosen,
                           const std::filesystem::path& adjusted);

}  // namespace vantor_app::editor
