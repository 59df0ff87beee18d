#pragma once
// A picture whose colours change from pixel to pixel, so that any resampling of it shows.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/image.hpp"

namespace platform::ui {

inline std::shared_ptr<const Image> gradient_picture(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bgra(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &bgra[(std::size_t(y) * width + x) * 4];
            p[0] = std::uint8_t(x * 7);
            p[1] = std::uint8_t(60 + x * 2);
            p[2] = std::uint8_t(80 + y * 5);
            p[3] = 255;
        }
    return std::make_shared<const Image>(width, height, std::move(bgra));
}

}  // namespace platform::ui
