/*
 * Converts a document colour's float channels to bytes, either packed with red in the highest byte
 * and alpha in the lowest, or as three bytes without alpha.
 */
#include "vantor_app/editor/state/panel_colour.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vantor_app::editor::panels {

namespace {

std::uint32_t byte_of(float channel) {
    // The negated test also catches NaN, which would otherwise reach lround. A channel of 0.5
    // gives 128.
    if (!(channel > 0)) return 0;
    return std::uint32_t(std::lround(std::min(channel, 1.0f) * 255));
}

}  // namespace

platform::ui::Hsla panel_colour(const document::Rgba& colour) {
    return platform::ui::rgba(byte_of(colour.r) << 24 | byte_of(colour.g) << 16 |
                              byte_of(colour.b) << 8 | byte_of(colour.a));
}

std::array<std::uint8_t, 3> colour_bytes(const document::Rgba& colour) {
    return {std::uint8_t(byte_of(colour.r)), std::uint8_t(byte_of(colour.g)),
            std::uint8_t(byte_of(colour.b))};
}

}  // namespace vantor_app::editor::panels
