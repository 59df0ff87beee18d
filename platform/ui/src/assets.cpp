/*
 * Looks assets up by path in memory. MemoryAssets answers a missing path with an empty result,
 * while AssetTable turns one into an error.
 */
#include "platform/ui/assets.hpp"

#include <algorithm>

namespace platform::ui {

std::expected<std::optional<Bytes>, std::string> MemoryAssets::load(std::string_view path) const {
    auto found = files_.find(path);
    if (found == files_.end()) return std::optional<Bytes>();
    return std::optional<Bytes>(found->second);
}

std::expected<std::vector<std::string>, std::string> MemoryAssets::list(
    std::string_view prefix) const {
    std::vector<std::string> paths;
    // Paths that share a prefix lie side by side in the sorted map, so the walk can stop at the
    // first that differs. An empty prefix lists everything.
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix);
         ++it) {
        paths.push_back(it->first);
    }
    return paths;
}

std::expected<std::optional<Bytes>, std::string> AssetTable::load(std::string_view path) const {
    // An empty path means no asset rather than a failure.
    if (path.empty()) return std::optional<Bytes>();
    // The lookup uses forward slashes, while the error quotes the path as it was given.
    std::string normal(path);
    std::replace(normal.begin(), normal.end(), '\\', '/');
    auto found = files_.load(normal);
    if (found && *found) return found;
    return std::unexpected("could not find asset at path \"" + std::string(path) + "\"");
}

}  // namespace platform::ui
