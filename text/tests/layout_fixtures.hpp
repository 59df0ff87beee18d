/*
 * Builds the small inputs that layout tests share and reads hb-shape's text output into records to
 * compare with. paragraph_of and rectangle_area return plain values that a test may change before
 * laying them out, while system_context hands out one context for the whole process. hb_shape
 * works in font units, so a caller has to scale its numbers by size over units per em.
 */
#pragma once
// Paragraphs, areas and text contexts of the layout tests, and hb-shape's advances.

#include <sstream>
#include <string>
#include <vector>

#include "font_tools.hpp"
#include "text/layout_records.hpp"
#include "text/text_context.hpp"

namespace text::test {

inline TextContext& system_context() {
    // Built on first use and then shared, so tests that use it see whatever state earlier ones
    // left in it.
    static TextContext context(system_collection());
    return context;
}

inline RunStyle style_of(const std::string& family, float size) {
    RunStyle style;
    style.family = family;
    style.size = size;
    return style;
}

inline TextParagraph paragraph_of(std::string text, const std::string& family, float size,
                                  std::uint8_t alignment = 4) {
    TextParagraph p;
    p.text = std::move(text);
    p.alignment = alignment;
    // A run stores its end as a byte offset; the text's size makes this one cover the whole
    // paragraph. It is read after the text has been moved into p.
    p.runs.push_back({style_of(family, size), p.text.size()});
    return p;
}

inline TextArea rectangle_area(double width, double height, std::uint16_t columns = 1,
                               float gap = 0) {
    TextArea area;
    // The rectangle is given by its edges. Starting at 0, 0, the right and bottom edges equal the
    // width and height.
    area.shape = AreaRectangle{0, 0, width, height};
    area.columns = columns;
    area.column_gap = gap;
    return area;
}

struct HbGlyph {
    unsigned glyph = 0;
    unsigned cluster = 0;
    double x_offset = 0;
    double y_offset = 0;
    double advance = 0;  // font units
};

// hb-shape's glyphs of `text` in `file` (font units), with context on either side.
inline std::vector<HbGlyph> hb_shape(const std::string& file, const std::string& text,
                                     const std::string& before = {},
                                     const std::string& after = {},
                                     const std::string& extra = {}) {
    const std::string out = output_of(
        "hb-shape --no-glyph-names " + extra + " --text-before=" + shell_quote(before) +
        " --text-after=" + shell_quote(after) + " " + shell_quote(file) + " " + shell_quote(text));
    std::vector<HbGlyph> glyphs;
    // The glyphs stand between brackets, separated by bars, as in [36=0+1366|57=1@-76,0+1366].
    // Output without brackets or with nothing between them gives an empty list.
    const std::size_t open = out.find('['), close = out.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close <= open + 1)
        return glyphs;
    std::stringstream items(out.substr(open + 1, close - open - 1));
    std::string item;
    while (std::getline(items, item, '|')) {
        HbGlyph g;
        std::sscanf(item.c_str(), "%u=%u", &g.glyph, &g.cluster);
        // The offset is printed just where it is not zero; without it the fields keep their zeros.
        // In 57=1@-76,0+1366 the glyph is 57, the cluster 1, x_offset -76 and the advance 1366.
        if (const auto at = item.find('@'); at != std::string::npos)
            std::sscanf(item.c_str() + at + 1, "%lf,%lf", &g.x_offset, &g.y_offset);
        if (const auto plus = item.find('+'); plus != std::string::npos)
            g.advance = std::stod(item.substr(plus + 1));
        glyphs.push_back(g);
    }
    return glyphs;
}

// A circle of four cubic curves.
inline Path circle(double cx, double cy, double r) {
    // Handles are k long and parallel to the axes at the four joints, so the quarters meet without
    // a corner. A radius of 100 gives handles of about 55.2.
    const double k = 0.5522847498 * r;
    return {PathElement::move_to({cx + r, cy}),
            PathElement::cubic_to({cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r}),
            PathElement::cubic_to({cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy}),
            PathElement::cubic_to({cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r}),
            PathElement::cubic_to({cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy}),
            PathElement::close()};
}

inline std::string font_file(const std::string& family) {
    return fc_match(family, "%{file}");
}

}  // namespace text::test
