#pragma once
// The laid-out lines of a paragraph: glyphs at their absolute positions in runs of one face
// and size, a box per grapheme cluster for hit testing and selection, and the underline and
// strikethrough segments. y grows downwards; a line is moved as a whole by move_line_down.

#include <cstdint>
#include <vector>

#include "text/font_face.hpp"

namespace text {

// The glyph id of glyphs drawn as nothing: those of a blank advance, tabs and line ends.
inline constexpr std::uint32_t blank_glyph_id = 0xFFFFFFFF;

struct PositionedGlyph {
    std::uint64_t cluster = 0;  // byte offset of the glyph's cluster in the paragraph text
    std::uint32_t glyph = 0;
    float x = 0;  // of the glyph origin
    float y = 0;
    float advance = 0;
    friend bool operator==(const PositionedGlyph&, const PositionedGlyph&) = default;
};

struct GlyphRun {
    std::vector<PositionedGlyph> glyphs;
    SharedFontFace face;
    std::uint64_t span = 0;  // the style span the glyphs come from
    float size = 0;          // effective size
    float horizontal_scale = 1;
    std::uint32_t decoration_value = 0;  // the span style's, 0 for a span out of range
    std::uint8_t right_to_left = 0;
};

// One grapheme cluster, or a whole large initial.
struct CharBox {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    float left = 0;
    float right = 0;
    std::uint8_t right_to_left = 0;
    friend bool operator==(const CharBox&, const CharBox&) = default;
};

inline constexpr std::uint8_t decoration_underline = 0;
inline constexpr std::uint8_t decoration_strikethrough = 1;

struct TextDecoration {
    float x_start = 0;
    float x_end = 0;
    float y = 0;  // centre line
    float thickness = 0;
    std::uint32_t decoration_value = 0;
    std::uint8_t kind = decoration_underline;
    friend bool operator==(const TextDecoration&, const TextDecoration&) = default;
};

struct TextLine {
    // A large initial's run first (line 0), the line's runs in visual order from left to
    // right, then the runs of tab leaders.
    std::vector<GlyphRun> glyph_runs;
    std::vector<CharBox> boxes;  // a large initial's first, then in visual order
    std::vector<TextDecoration> decorations;
    std::uint64_t paragraph = 0;
    std::uint64_t start = 0;  // the line's range in the paragraph text (line_breaking.hpp)
    std::uint64_t end = 0;
    std::uint64_t next = 0;
    std::uint64_t area = 0;
    std::uint64_t column = 0;
    float left = 0;   // of the line's slot
    float width = 0;  // of the slot
    float baseline = 0;
    float ascent = 0;
    float descent = 0;
    float ratio = 0;  // applied to the word spaces; 0 when not justified
    std::uint8_t hyphenated = 0;
    std::uint8_t right_to_left = 0;  // the paragraph's base direction
};

// Adds dy to the line's baseline and to the y of its glyphs and decorations.
void move_line_down(TextLine& line, float dy);

}  // namespace text
