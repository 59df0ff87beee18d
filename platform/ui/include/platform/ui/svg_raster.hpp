#pragma once
// SVG documents rasterised with librsvg: gradients, filters (drop shadows), transforms and
// embedded images are supported. The result is width × height premultiplied pixels with the
// document scaled to fill them.

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "platform/ui/image.hpp"

namespace platform::ui {

std::expected<std::shared_ptr<const Image>, std::string> rasterize_svg(
    std::span<const std::uint8_t> document, std::uint32_t width, std::uint32_t height);

}  // namespace platform::ui
