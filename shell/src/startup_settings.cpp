/*
 * Loads the recent files, preferences and window state from the data folder at startup. The three
 * files are read independently, so a bad one doesn't stop the others, and each falls back to an
 * empty or default value. Only the preferences loader reports a problem and moves the bad file
 * aside.
 */
#include "shell/startup_settings.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/file_read.hpp"
#include "base/log.hpp"
#include "shell/data_folder.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

// State files are a few hundred bytes; anything past this is not ours.
constexpr std::uint64_t kStateFileLimit = 1 << 20;

// The file's text, or nothing when it cannot be read.
std::expected<std::string, base::ReadFileError> read_state_file(const fs::path& path) {
    auto bytes = base::read_file_limited(path, kStateFileLimit);
    if (!bytes) return std::unexpected(std::move(bytes).error());
    return std::string(bytes->begin(), bytes->end());
}

// An error without an IoError inside counts as not missing, so load_preferences treats it as a
// damaged file.
bool is_missing(const base::ReadFileError& error) {
    const base::IoError* io = error.io_error();
    return io && io->os_code() == ENOENT;
}

RecentFiles load_recent(const fs::path& folder) {
    RecentFiles recent;
    auto text = read_state_file(folder / kRecentFileName);
    if (!text) return recent;
    auto paths = read_recent_files_text(*text);
    if (!paths) return recent;
    // Paths are added from last to first, so the first path in the file is the most recently added
    // one.
    for (auto it = paths->rbegin(); it != paths->rend(); ++it) recent.add(*it, kRecentFilesCap);
    return recent;
}

std::optional<WindowState> load_window(const fs::path& folder) {
    auto text = read_state_file(folder / kWindowFileName);
    if (!text) return std::nullopt;
    auto state = read_window_state_text(*text);
    if (!state) return std::nullopt;
    return *state;
}

Preferences load_preferences(const fs::path& folder) {
    const fs::path path = folder / kPreferencesFileName;
    auto text = read_state_file(path);
    // A missing file is the normal first start and gives defaults without a warning.
    if (!text && is_missing(text.error())) return {};
    // Read and parse failures are merged into one error text here, so both take the same warning
    // and rename below.
    auto read = text ? read_preferences_text(*text)
                     : std::expected<Preferences, std::string>(std::unexpect, text.error().text());
    if (read) return *read;
    base::log_record(
        spdlog::level::warn, "shell::preferences",
        fmt::format("preferences.json could not be read, the defaults are used: {}", read.error()));
    // Moving the file aside keeps its content from being overwritten by a later save. The suffix
    // follows the full name, and a failed rename still yields the defaults.
    std::error_code ignored;
    fs::rename(path, fs::path(path).concat(".damaged"), ignored);
    return {};
}

}  // namespace

StartupSettings load_startup_settings(const std::optional<fs::path>& data_folder) {
    if (!data_folder) return {};
    return {load_recent(*data_folder), load_preferences(*data_folder), load_window(*data_folder)};
}

StartupSettings preferences_thread() {
    return load_startup_settings(data_folder());
}

}  // namespace shell
