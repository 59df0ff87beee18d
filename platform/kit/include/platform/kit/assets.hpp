#pragma once
// The kit's embedded files: its icon set, Lucide artwork under "icons/<name>.svg", and the
// Icon element that draws one of them.

#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "platform/ui/assets.hpp"
#include "platform/ui/media_elements.hpp"

namespace platform::kit {

// The kit's asset source: an empty path gives nothing, backslashes count as slashes, and a path
// the kit does not carry is the error `could not find asset at path "<path as asked>"`.
std::unique_ptr<ui::AssetSource> asset_source();

// The icon "icons/<name>.svg" as a square of size px, in the inherited text colour.
ui::Svg icon(std::string_view name, float size = 16);

namespace detail {
// (path, SVG text) of every icon the kit carries; generated at build time.
std::span<const std::pair<std::string_view, std::string_view>> embedded_icons();
}  // namespace detail

}  // namespace platform::kit
