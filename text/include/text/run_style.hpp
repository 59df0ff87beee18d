#pragma once
// The style of a stretch of styled text, a style span of a paragraph (a text run: a style and
// the byte offset where it ends) and the appending of styled text to a paragraph.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// An OpenType feature setting for a whole run; the tag's four letters in written order, the
// first in the high byte.
struct FontFeature {
    std::uint32_t tag = 0;
    std::uint32_t value = 0;
    friend bool operator==(const FontFeature&, const FontFeature&) = default;
};

// A variation axis setting in the axis's user units.
struct FontVariation {
    std::uint32_t tag = 0;
    float value = 0;
    friend bool operator==(const FontVariation&, const FontVariation&) = default;
};

// Every cluster of a run laid out as an invisible glyph of this advance; the height counts in
// the line metrics.
struct BlankAdvance {
    float advance = 0;
    float height = 0;
    friend bool operator==(const BlankAdvance&, const BlankAdvance&) = default;
};

inline constexpr std::uint8_t upright_style = 0;
inline constexpr std::uint8_t italic_style = 1;

// A value type: a copy is a full clone. Two styles are equal when every field is, floats by
// numeric equality, so a style holding a NaN equals no style, itself included.
struct RunStyle {
    std::string family = "Helvetica";  // asked of the font collection
    std::uint16_t weight = 400;        // 1 to 1000 in effect; 0 is read as 1
    std::uint16_t width = 100;         // percent of normal width; 50 to 200 in effect
    std::uint8_t style = upright_style;
    std::vector<FontFeature> features;      // applied after the built-in ones
    std::vector<FontVariation> variations;  // when present, replace the face's own coordinates
    std::optional<std::string> language;    // for shaping, fallback and hyphenation
    std::optional<BlankAdvance> blank_advance;
    float size = 12.0f;                  // layout units; 0.1 to 10000 in effect
    float tracking = 0;                  // thousandths of the size
    float baseline_shift = 0;            // layout units, positive up
    float horizontal_scale = 1.0f;       // on advances and tracking; 0.1 to 10 in effect
    float second_factor = 1.0f;          // carried and compared; no layout step reads it
    std::uint32_t decoration_value = 0;  // copied into the underline and strikethrough records
    std::uint8_t ligatures = 1;          // 0 turns standard and contextual ligatures off
    std::uint8_t underline = 0;
    std::uint8_t strikethrough = 0;
    std::uint8_t no_break = 0;           // 1 forbids line breaks inside the run
    std::uint8_t optical_kerning = 0;    // 1 replaces the font's kerning
    std::uint8_t vertical_position = 0;  // 0 normal, 1 superscript, other values subscript
    std::uint8_t caps = 0;  // 0 as written, 1 all capitals, 2 small capitals, 3 all small capitals

    friend bool operator==(const RunStyle&, const RunStyle&) = default;
};

// A style span: the style and the byte offset in the paragraph text where the span ends; spans
// are in text order, each starting where the previous one ends.
struct TextRun {
    RunStyle style;
    std::uint64_t end = 0;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Appends `slice` to a paragraph's text; the last run grows over it when its style equals
// `style`, otherwise a run with `style` ending at the new length is appended.
void push_run_text(std::string& text, std::vector<TextRun>& runs, std::string_view slice,
                   RunStyle style);

// The process-wide style of the defaults above. Any thread.
const RunStyle& default_run_style();

}  // namespace text
