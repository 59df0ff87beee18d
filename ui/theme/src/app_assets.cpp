/*
 * Serves the program's own icons in front of a wrapped asset source. A load tries the built-in
 * icon table before the kit, and a listing merges the paths of both.
 */
#include "ui/theme/app_assets.hpp"

#include <algorithm>

namespace ui {
namespace {

using IconEntry = std::pair<std::string_view, std::string_view>;

void collect(std::span<const std::string_view> paths, std::string_view prefix,
             std::vector<std::string>& out) {
    for (std::string_view path : paths)
        if (path.starts_with(prefix)) out.emplace_back(path);
}

}  // namespace

AppAssets::AppAssets(std::unique_ptr<platform::ui::AssetSource> kit) : kit_(std::move(kit)) {}

std::expected<std::optional<platform::ui::Bytes>, std::string> AppAssets::load(
    std::string_view path) const {
    const auto icons = detail::program_icons();
    auto icon = std::ranges::find(icons, path, &IconEntry::first);
    // A built-in icon hides a kit asset of the same path.
    if (icon != icons.end()) return platform::ui::Bytes(icon->second.begin(), icon->second.end());
    return kit_->load(path);
}

std::expected<std::vector<std::string>, std::string> AppAssets::list(std::string_view prefix) const {
    auto paths = kit_->list(prefix);
    if (!paths) return paths;
    collect(UI_ICONS, prefix, *paths);
    collect(APP_ICONS, prefix, *paths);
    // Sorting comes first because unique drops only adjacent repeats; a path known to both the kit
    // and the icon tables is then listed once.
    std::ranges::stable_sort(*paths);
    const auto [first, last] = std::ranges::unique(*paths);
    paths->erase(first, last);
    return paths;
}

}  // namespace ui
