/*
 * Maintains the list of recently used files, newest first, and converts it to and from JSON text.
 * add resolves a path before comparing, so one file reached by two routes takes one entry. Reading
 * returns plain strings, not a RecentFiles, and writing replaces the file atomically.
 */
#include "shell/recent_files.hpp"

#include <algorithm>
#include <system_error>

#include "base/atomic_write.hpp"
#include "base/json_parse.hpp"
#include "base/json_write.hpp"
#include "base/utf8.hpp"

namespace shell {
namespace fs = std::filesystem;

// Compares component by component and skips empty ones, so "/a/b/" equals "/a/b", whose only
// difference is the empty last component. Letter case and ".." are compared as written.
bool same_path_components(const fs::path& a, const fs::path& b) {
    auto ia = a.begin();
    auto ib = b.begin();
    const auto skip = [](fs::path::iterator& it, const fs::path::iterator& end) {
        while (it != end && it->empty()) ++it;
    };
    for (;;) {
        skip(ia, a.end());
        skip(ib, b.end());
        // Equal only if both paths end together: "/a" and "/a/b" differ.
        if (ia == a.end() || ib == b.end()) return ia == a.end() && ib == b.end();
        if (*ia != *ib) return false;
        ++ia;
        ++ib;
    }
}

void RecentFiles::add(fs::path path, std::size_t limit) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    // If the path cannot be resolved, for instance because the file is gone, it is used as given.
    if (!error) path = std::move(canonical);
    // Removing the old entry first moves a known file to the front: [a, b, c] with b added becomes
    // [b, a, c].
    std::erase_if(paths, [&](const fs::path& entry) { return same_path_components(entry, path); });
    paths.insert(paths.begin(), std::move(path));
    // The limit applies after the insertion, so a limit of 0 empties the list, the new path
    // included.
    const std::size_t cap = std::min(limit, kRecentFilesCap);
    if (paths.size() > cap) paths.resize(cap);
}

std::string recent_files_text(const RecentFiles& recent) {
    base::JsonArray paths;
    for (const auto& path : recent.paths) {
        // JSON text must be valid UTF-8, while a file name may hold other bytes; such paths are
        // left out of the text but stay in the list.
        if (base::is_valid_utf8(path.native())) paths.emplace_back(path.native());
    }
    base::JsonObject object;
    object.insert("paths", std::move(paths));
    return base::write_json(base::JsonValue(std::move(object)), base::JsonStyle::Pretty);
}

std::expected<std::vector<std::string>, std::string> read_recent_files_text(std::string_view text) {
    auto parsed = base::parse_json_value(text, base::DuplicateKeys::Refuse);
    if (!parsed) return std::unexpected(parsed.error().text());
    const base::JsonValue* top = &*parsed;
    // An object wrapped in an array of one is accepted too, so [{"paths": []}] reads like
    // {"paths": []}.
    if (const auto* wrapper = top->as_array(); wrapper && wrapper->size() == 1)
        top = &(*wrapper)[0];
    const base::JsonObject* object = top->as_object();
    if (!object) return std::unexpected(std::string("the file holds no JSON object"));
    const base::JsonValue* list = object->find("paths");
    if (!list) return std::unexpected(std::string("missing field `paths`"));
    const base::JsonArray* items = list->as_array();
    if (!items) return std::unexpected(std::string("\"paths\" must be an array of strings"));
    std::vector<std::string> paths;
    for (const auto& item : *items) {
        const std::string* s = item.as_string();
        // One item that is not a string refuses the whole list.
        if (!s) return std::unexpected(std::string("\"paths\" must be an array of strings"));
        paths.push_back(*s);
    }
    return paths;
}

std::expected<void, base::IoError> write_recent_files(const RecentFiles& recent,
                                                      const fs::path& folder) {
    const std::string text = recent_files_text(recent);
    return base::write_file_atomically(folder / kRecentFileName,
                                       [&](base::TempFile& file) { return file.write_all(text); });
}

}  // namespace shell
