#pragma once
// Run shaping: the one call of the text shaper (HarfBuzz). One stretch of a paragraph's text in
// one face becomes positioned glyphs in layout units. Any thread; faces may be shared.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "text/font_face.hpp"

namespace text {

// A feature over clusters [first, last) of the text handed to the shaper, as byte offsets from
// the run's start; 0 and the largest value cover the whole run.
struct ShapeFeature {
    std::uint32_t tag = 0;
    std::uint32_t value = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0xFFFFFFFF;
};

struct ShapeSettings {
    std::vector<ShapeFeature> features;
    std::optional<std::string> language;  // a language tag, for example "tr" or "en-US"
    std::uint32_t script = 0;             // ISO 15924 tag; 0 for none
    float scale = 1;                      // layout units per font unit
    float horizontal_factor = 1;          // on horizontal advances and offsets
    float tracking = 0;                   // layout units after each cluster
    bool uppercase = false;               // shape the text in capitals
};

struct ShapedGlyph {
    std::uint64_t cluster = 0;  // paragraph byte offset of the character starting the cluster
    std::uint32_t glyph = 0;
    float advance = 0;   // layout units
    float x_offset = 0;  // layout units
    float y_offset = 0;  // layout units, growing downwards
    bool unsafe_to_break = false;
    friend bool operator==(const ShapedGlyph&, const ShapedGlyph&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ShapedGlyph& g) {
        return out << "{cluster " << g.cluster << ", glyph " << g.glyph << ", advance " << g.advance
                   << ", offset " << g.x_offset << " " << g.y_offset
                   << (g.unsafe_to_break ? ", unsafe to break}" : "}");
    }
};

// Shapes text[start, end) in the shaper's output order (visual order for right-to-left runs):
// right-to-left when `level` is odd; up to 16 characters on either side given as context
// (none when shaping in capitals). Line breaks, paragraph separators, soft hyphens, zero width
// spaces and joiners and the byte order mark advance 0; tracking is added to the last glyph
// of each cluster that advances. Offsets out of range or inside a character are brought to
// the nearest character boundary below them. An empty range gives no glyphs.
std::vector<ShapedGlyph> shape_run(std::string_view text, std::size_t start, std::size_t end,
                                   const FontFace& face, const ShapeSettings& settings,
                                   std::uint8_t level);

}  // namespace text
