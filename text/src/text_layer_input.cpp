/*
 * Converts a simple text layer into the paragraph and area that block layout takes; a box width
 * selects a fixed column, its absence a growing one.
 */
#include "text/text_layer_input.hpp"

#include <algorithm>

namespace text {

TextParagraph text_layer_paragraph(TextLayerLine line) {
    TextParagraph p;
    if (line.leading) {
        p.line_spacing_mode = 1;
        p.line_spacing = *line.leading;
    }
    p.alignment = line.boxed ? static_cast<std::uint8_t>(4 + line.align) : 4;
    if (!line.boxed) {
        p.hyphenate = 0;
        p.first_fit = 1;
    }
    p.text = std::move(line.text);
    // The run's end is read from p.text, so the text must be moved in first.
    p.runs.push_back({std::move(line.style), p.text.size()});
    return p;
}

TextArea text_layer_area(std::optional<double> box_width) {
    TextArea area;
    area.column_gap = 12;
    if (box_width) {
        area.shape = AreaRectangle{0, 0, std::max(*box_width, 1.0), 1'000'000};
    } else {
        // Zero height is accepted by area_frames only because grow is set.
        area.shape = AreaRectangle{0, 0, 1'000'000, 0};
        area.grow = 1;
    }
    return area;
}

}  // namespace text
