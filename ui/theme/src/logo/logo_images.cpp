/*
 * Caches one logo bitmap for each side length and builds it on first request. Sides above
 * kReferenceSide are rendered straight from the SVG, while the others are resampled from one
 * shared reference raster. A failure is logged and cached as null, so it costs one attempt and one
 * warning per size.
 */
#include "ui/theme/logo_images.hpp"

#include <fmt/format.h>

#include "base/log.hpp"

namespace ui::logo {
namespace {

namespace pui = platform::ui;

void warn(std::string_view text) { base::log_record(spdlog::level::warn, "ui::logo", text); }

std::expected<pui::SvgDocument, std::string> parse_logo(std::string_view source) {
    auto tree = pui::SvgDocument::parse({reinterpret_cast<const std::uint8_t*>(source.data()), source.size()});
    if (!tree) return std::unexpected("logo.svg: " + tree.error());
    // The negated tests reject NaN along with zero and negative sizes; render_logo_square divides
    // by the larger side.
    if (!(tree->width() > 0) || !(tree->height() > 0)) return std::unexpected("logo.svg has no size");
    return tree;
}

}  // namespace

std::shared_ptr<const pui::Image> LogoImages::at(std::uint32_t p) {
    if (const auto found = images_.find(p); found != images_.end()) return found->second;
    if (!tree_) {
        auto tree = parse_logo(source_);
        if (!tree) {
            warn(fmt::format("brand logo: {}", tree.error()));
            images_.emplace(p, nullptr);
            return nullptr;
        }
        tree_ = std::move(*tree);
    }
    std::expected<std::vector<std::uint8_t>, std::string> bitmap;
    if (p > kReferenceSide) {
        bitmap = render_logo_square(*tree_, p);
    } else {
        // Does its work on the first call only. Afterwards bounds_ holds either a failure or the
        // bounds, which is what makes the std::get below valid.
        logo_bounds(bounds_, *tree_);
        if (const auto* failed = std::get_if<BoundsFailure>(&bounds_))
            bitmap = std::unexpected(failed->message);
        else
            bitmap = resample_logo(std::get<LogoBounds>(bounds_), p);
    }
    if (!bitmap) {
        warn(fmt::format("brand logo at {} px: {}", p, bitmap.error()));
        images_.emplace(p, nullptr);
        return nullptr;
    }
    auto image = std::make_shared<const pui::Image>(p, p, std::move(*bitmap));
    images_.emplace(p, image);
    return image;
}

}  // namespace ui::logo
