/*
 * Shifts a laid-out line vertically, moving baseline, glyphs and decorations together so they stay
 * aligned.
 */
#include "text/text_line.hpp"

namespace text {

void move_line_down(TextLine& line, float dy) {
    line.baseline += dy;
    for (GlyphRun& run : line.glyph_runs) {
        for (PositionedGlyph& g : run.glyphs) g.y += dy;
    }
    for (TextDecoration& d : line.decorations) d.y += dy;
}

}  // namespace text
