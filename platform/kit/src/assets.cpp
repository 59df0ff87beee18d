/*
 * Copies the embedded icons into an asset table keyed by path, and builds svg elements that load
 * "icons/<name>.svg".
 */
#include "platform/kit/assets.hpp"

#include <map>
#include <string>

namespace platform::kit {

std::unique_ptr<ui::AssetSource> asset_source() {
    std::map<std::string, ui::Bytes, std::less<>> files;
    for (const auto& [path, text] : detail::embedded_icons()) {
        // If a path occurs twice, emplace keeps the first.
        files.emplace(std::string(path), ui::Bytes(text.begin(), text.end()));
    }
    return std::make_unique<ui::AssetTable>(std::move(files));
}

ui::Svg icon(std::string_view name, float size) {
    return ui::svg().path("icons/" + std::string(name) + ".svg").size(ui::px(size));
}

}  // namespace platform::kit
