/*
 * Converts a byte to a text alignment and an alignment to its name.
 */
#include "raster/layer_text.hpp"

#include <utility>

namespace raster {

TextAlign text_align_from_byte(std::uint8_t byte) {
    // Every byte above 1 means right, so 2 and 255 agree.
    return byte == 0 ? TextAlign::Left : byte == 1 ? TextAlign::Center : TextAlign::Right;
}

std::string_view text_align_name(TextAlign align) {
    switch (std::to_underlying(align)) {
        case 0:
            return "left";
        case 1:
            return "center";
        default:
            return "right";
    }
}

}  // namespace raster
