#pragma once
// A run of a paragraph shaped in one face, one script, one bidirectional level and one style.

#include <cstdint>
#include <vector>

#include "text/font_face.hpp"
#include "text/shaping.hpp"

namespace text {

struct ShapedRun {
    SharedFontFace face;  // the face shaped with: the run's, or its variation instance
    std::vector<ShapedGlyph> glyphs;
    ShapeSettings settings;
    std::uint64_t start = 0;  // byte offsets in the paragraph text
    std::uint64_t end = 0;
    std::uint64_t span = 0;     // index of the style span
    float size = 0;             // effective size, layout units per em
    float baseline_offset = 0;  // layout units, positive downwards
    float horizontal_scale = 1;
    std::uint8_t level = 0;  // bidirectional
};

}  // namespace text
