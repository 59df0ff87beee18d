#pragma once
// Copying a sample into the data folder's "samples" under a name nothing there has, and opening
// the copy. A project sample becomes a folder holding its companions and the project file; any
// other sample one file. Main thread.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/window.hpp"
#include "shell/home/start_entries.hpp"

namespace shell::home {

// Writes the sample into `samples` (which must exist): a folder "<stem>", "<stem> 2" … "<stem>
// 999" for a project, a file "<stem>.<ext>", "<stem> 2.<ext>" … for a single file; only a
// name that exists already moves on to the next. The copy's path (the project file for a
// project), or the error's text. A failed copy leaves nothing it made behind.
std::expected<std::filesystem::path, std::string> write_sample_copy(
    const SampleProject& sample, const std::filesystem::path& samples);

// The data folder's "samples", where the copies go; none without a home folder.
std::optional<std::filesystem::path> samples_folder();

// Whether `path` names a copy of the sample as write_sample_copy names them in `samples`: the
// project file inside "<stem>" … "<stem> 999" for a project, "<stem>.<ext>" … "<stem>
// 999.<ext>" for a single file. Only the names are looked at.
bool is_sample_copy(const SampleProject& sample, const std::filesystem::path& samples,
                    const std::filesystem::path& path);

// Makes "samples" in the data folder, copies the sample there and hands the copy to the
// document application to open. Without a home folder nothing happens; a failure is logged
// ("sample <id>: <error>") and shown as a toast.
void copy_sample_project(const SampleProject& sample, platform::ui::Window& window,
                         platform::ui::App& app);

}  // namespace shell::home
