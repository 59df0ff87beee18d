#pragma once
// The recent-documents list ("recent.json", newest first) and the main window's placement
// ("window.json"), both in the data folder.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_error.hpp"

namespace shell {

inline constexpr std::string_view kRecentFileName = "recent.json";
inline constexpr std::string_view kWindowFileName = "window.json";

// No list holds more entries than this, whatever the limit asked for.
inline constexpr std::size_t kRecentFilesCap = 20;

struct RecentFiles {
    // Newest first; no two name the same path.
    std::vector<std::filesystem::path> paths;

    // Puts `path` in its canonical form (unchanged when it cannot be resolved) at the front,
    // removes entries naming the same path (compared by components, so "/a//b/" equals
    // "/a/b") and keeps at most min(limit, 20) entries.
    void add(std::filesystem::path path, std::size_t limit);

    bool operator==(const RecentFiles&) const = default;
};

// Whether two paths have the same non-empty components.
bool same_path_components(const std::filesystem::path& a, const std::filesystem::path& b);

// {"paths": [...]} in the list's order. Paths that are not UTF-8 cannot be JSON strings: they
// are left out of the text and stay in the list.
std::string recent_files_text(const RecentFiles& recent);

// The paths of "recent.json" as written, in the file's order: an object holding "paths" once
// with an array of strings (other keys skipped), or a one-element array holding that object.
std::expected<std::vector<std::string>, std::string> read_recent_files_text(std::string_view text);

// Writes "recent.json" in `folder` by atomic replace; the old file stays on any failure.
std::expected<void, base::IoError> write_recent_files(const RecentFiles& recent,
                                                      const std::filesystem::path& folder);

// The main window's placement.
struct WindowState {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool maximized = false;

    // Finite numbers, width 600 to 20000 and height 440 to 20000.
    bool valid() const;

    bool operator==(const WindowState&) const = default;
};

// A valid window state from an object holding "x", "y", "width", "height" (numbers) and
// "maximized" (a boolean) each once, other keys skipped, or an array of those five values in
// that order.
std::expected<WindowState, std::string> read_window_state_text(std::string_view text);

}  // namespace shell
