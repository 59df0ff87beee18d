#pragma once
// A face instance and its metrics: a registered face at its variation coordinates, with the
// synthesis its match asked for. Immutable once built and shared between threads; its
// HarfBuzz font (scaled to units per em, so shaping yields font units) is the one object used
// for shaping and for measuring glyphs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/harfbuzz_handle.hpp"

namespace text {

struct FontFace {
    HbFont font;                   // immutable
    std::vector<int> coordinates;  // normalised 2.14 coordinates; empty for the default instance
    std::string family_name;       // the family's primary name, or empty
    bool has_skew = false;
    float skew_angle = 0;          // degrees; negative leans the tops right
    std::uint64_t face_id = 0;     // identity of the font file data
    std::uint32_t face_index = 0;  // within the file
    bool embolden = false;
    bool colour_glyphs = false;  // a COLR table or a bitmap strike table with strikes

    // In font units.
    float units_per_em = 1000;  // at least 16
    float ascent = 0;           // absolute value
    float descent = 0;          // absolute value
    float line_gap = 0;         // at least 0
    float cap_height = 0;
    float x_height = 0;
    float underline_position = 0;
    float underline_thickness = 1;  // at least 1
    float strikeout_position = 0;
    float strikeout_thickness = 1;  // at least 1
    // Fractions of the em.
    float superscript_scale = 0.65f;
    float superscript_shift = 0.35f;
    float subscript_scale = 0.65f;
    float subscript_shift = 0.14f;  // absolute value

    // Whether the face maps `c` to a glyph.
    bool maps(char32_t c) const;
};

using SharedFontFace = std::shared_ptr<const FontFace>;

struct FaceIdentity {
    std::uint64_t face_id = 0;
    std::uint32_t face_index = 0;
    std::string family_name;
    bool embolden = false;
    float skew_angle = 0;
    bool has_skew = false;
};

// Measures an instance (an immutable font at units-per-em scale with its coordinates set).
// Metrics come from the face's own OS/2, hhea and post tables with the metrics variations of
// the instance added; ascent, descent and line gap take the first source that applies:
// typographic values when the face says to use them; hhea when ascent or descent is not 0;
// typographic values likewise; the Windows ascent and descent with no line gap; hhea as it is;
// 0.8 and 0.2 of the em.
SharedFontFace build_font_face(HbFont font, std::vector<int> coordinates, FaceIdentity identity);

}  // namespace text
