#pragma once
// What the text layer of a frame hands to layout: one paragraph per line of a text layer, with
// one span over its text, and the area of the layer's box. Text without a box is measured in
// a growing area 1,000,000 wide and laid out first-fit without hyphenation.

#include <optional>
#include <string>

#include "text/layout_records.hpp"

namespace text {

struct TextLayerLine {
    std::string text;
    RunStyle style;                // its end is set to the text's length
    std::optional<float> leading;  // a line distance; none: 1.2 times the font size
    std::uint8_t align = 0;        // 0 left, 1 centre, 2 right
    bool boxed = false;            // the layer has a box width
};

TextParagraph text_layer_paragraph(TextLayerLine line);

// A rectangle from (0, 0) to (max(box width, 1), 1,000,000) with a box; without one a growing
// area 1,000,000 wide and 0 high. One column, gap 12, no inset, exclusions or grid.
TextArea text_layer_area(std::optional<double> box_width);

}  // namespace text
