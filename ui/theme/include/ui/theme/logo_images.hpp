#pragma once
// The logo's bitmaps by device size, made from one SVG source on first use and kept. The source
// is parsed on the first request (again on the next new size when that failed); the reference
// raster is made once, and a failure of it is final. Failures are logged under "ui::logo" and
// remembered per size: a size that failed is never retried. One per application, main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/ui/image.hpp"
#include "platform/ui/svg_raster.hpp"
#include "ui/theme/logo_raster.hpp"

namespace ui::logo {

class LogoImages {
  public:
    explicit LogoImages(std::string_view source) : source_(source) {}

    // The p × p bitmap, or null when it could not be made.
    std::shared_ptr<const platform::ui::Image> at(std::uint32_t p);

  private:
    std::string_view source_;
    std::optional<platform::ui::SvgDocument> tree_;
    BoundsState bounds_;
    std::map<std::uint32_t, std::shared_ptr<const platform::ui::Image>> images_;
};

}  // namespace ui::logo
