"""Prints how far a text's glyphs reach above and below the baseline in a font file, as
fractions of the em: the highest top and the lowest bottom of their outlines, as fontTools reads
them from the font's glyph table. Usage:

    glyph_extents.py FONT_FILE TEXT

Prints "ABOVE BELOW" (BELOW is positive for ink under the baseline).
"""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
cmap = font.getBestCmap()
em = font["head"].unitsPerEm
tops, bottoms = [], []
for character in sys.argv[2]:
    glyph = font["glyf"][cmap[ord(character)]]
    if glyph.numberOfContours != 0:
        glyph.recalcBounds(font["glyf"])
        tops.append(glyph.yMax)
        bottoms.append(glyph.yMin)
print(max(tops) / em, -min(bottoms) / em)
