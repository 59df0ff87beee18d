#pragma once
// The text of a text layer at one time, as the text renderer lays it out and paints it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "raster/vectors.hpp"

namespace raster {

enum class TextAlign : std::uint8_t { Left, Center, Right };

// 0 left, 1 center; every other byte right.
TextAlign text_align_from_byte(std::uint8_t byte);

// "left", "center", "right"; any value outside the enumeration reads as "right".
std::string_view text_align_name(TextAlign align);

struct TextOutline {
    // Linear light, premultiplied.
    Rgba color{};
    // 0 to 1000 layout units.
    float width = 0;
    friend bool operator==(const TextOutline&, const TextOutline&) = default;
};

struct TextBackground {
    // Linear light, premultiplied.
    Rgba color{};
    // How far the box reaches beyond the text on each side, 0 to 1000 layout units.
    float margin = 0;
    friend bool operator==(const TextBackground&, const TextBackground&) = default;
};

struct LayerText {
    // At most 20000 characters; line feeds separate lines.
    std::string text;
    std::string family;
    // 100 to 1000.
    std::uint16_t weight = 400;
    bool italic = false;
    // 0 to 4096 layout units.
    float size = 0;
    // -1000 to 10000.
    float tracking = 0;
    // Line distance, 0 to 10000, when the text sets one.
    std::optional<float> leading;
    TextAlign align = TextAlign::Left;
    // Width of the wrapping box, above 0 and at most 1000000, when the text has one.
    std::optional<double> box_width;
    // Linear light, premultiplied.
    Rgba fill{};
    std::optional<TextOutline> outline;
    std::optional<TextBackground> background;
    // How many characters (line feeds not counted) are shown.
    std::uint64_t visible_chars = 0;
    friend bool operator==(const LayerText&, const LayerText&) = default;
};

}  // namespace raster
