#include "platform/ui/assets.hpp"

namespace platform::ui {

std::expected<std::optional<Bytes>, std::string> MemoryAssets::load(std::string_view path) const {
    auto found = files_.find(path);
    if (found == files_.end()) return std::optional<Bytes>();
    return std::optional<Bytes>(found->second);
}

std::expected<std::vector<std::string>, std::string> MemoryAssets::list(
    std::string_view prefix) const {
    std::vector<std::string> paths;
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix);
         ++it) {
        paths.push_back(it->first);
    }
    return paths;
}

}  // namespace platform::ui
