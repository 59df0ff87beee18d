#pragma once
// The work of the save job and the demo-project job, which the editor runs on the background
// executor with owned inputs and whose single result it hands to a main-thread continuation;
// and the scratch-folder guard of the built-in self-test.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "document/container/project_file_data.hpp"
#include "document/project.hpp"

namespace document::container {

struct SaveInput {
    // A copy of the current step's project, taken when the save starts.
    Project project;
    // The document's kept file data.
    ProjectFileData kept;
    std::filesystem::path target;
    // The backup_on_save preference.
    bool keep_backup = false;
};

// Refreshes every media item's relative path (against the target's folder) and fingerprint in
// the job's copy, unless its file cannot be read or now holds other content than its recorded
// fingerprint says; then writes the container. The failure is the display of the write's
// error, or the document writer's text.
std::expected<void, std::string> save_project_job(SaveInput input);

// `target` relative to `base` with "/" separators, both made canonical where they exist:
// ".." for each component of `base` past the shared ones (at most three), then the rest of
// `target`; none when nothing is shared or more than three steps up would be needed.
std::optional<std::string> relative_path(const std::filesystem::path& target,
                                         const std::filesystem::path& base);

// Writes the demo's pictures and sounds into a folder and returns the demo project.
using DemoBuilder =
    std::function<std::expected<Project, std::string>(const std::filesystem::path& folder)>;

// "Aurora Trip" in the interface language of the moment.
std::string_view demo_project_title();

// `folder` joined with the demo title and ".vproj".
std::filesystem::path demo_project_file(const std::filesystem::path& folder);

// The demo project file in `folder`: kept when a regular file there opens, else built with
// `build` and written (no backup). The failure is the builder's text or the write's.
std::expected<std::filesystem::path, std::string> prepare_demo_project_job(
    const std::filesystem::path& folder, const DemoBuilder& build);

// Owns a scratch path and removes it with everything in it when dropped (never following a
// link); a failure, or a path already gone, is ignored.
class TempFolderGuard {
  public:
    explicit TempFolderGuard(std::filesystem::path path) : path_(std::move(path)) {}
    TempFolderGuard(const TempFolderGuard&) = delete;
    TempFolderGuard& operator=(const TempFolderGuard&) = delete;
    ~TempFolderGuard();

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace document::container
