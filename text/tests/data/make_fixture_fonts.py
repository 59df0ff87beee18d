"""Makes the small fonts the text tests need and no installed font has.

Usage: make_fixture_fonts.py FOLDER

Every font has the glyphs .notdef, space, a, b, A and i; the family names start with
"Lumora Test".
"""

import sys
from pathlib import Path

from fontTools import varLib
from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables.DefaultTable import DefaultTable

CHARACTERS = {0x20: "space", 0x61: "a", 0x62: "b", 0x41: "A", 0x69: "i"}


def box(width, height):
    pen = TTGlyphPen(None)
    if width > 0:
        pen.moveTo((50, 0))
        pen.lineTo((50, height))
        pen.lineTo((width - 50, height))
        pen.lineTo((width - 50, 0))
        pen.closePath()
    return pen.glyph()


def build(family, style="Regular", upem=1000, advance=500, extra_glyphs=(), os2=None,
          hhea=None, post=None, features=None, xheight=500, cap=700, characters=None):
    glyphs = [".notdef", "space", "a", "b", "A", "i", *extra_glyphs]
    fb = FontBuilder(upem, isTTF=True)
    fb.setupGlyphOrder(glyphs)
    fb.setupCharacterMap({**CHARACTERS, **(characters or {})})
    outlines = {g: box(0 if g == "space" else advance, xheight) for g in glyphs}
    fb.setupGlyf(outlines)
    fb.setupHorizontalMetrics({g: (advance, 50) for g in glyphs})
    fb.setupHorizontalHeader(**(hhea or {"ascent": 800, "descent": -200}))
    fb.setupNameTable({"familyName": family, "styleName": style})
    settings = {"sTypoAscender": 750, "sTypoDescender": -250, "sTypoLineGap": 90,
                "usWinAscent": 900, "usWinDescent": 300, "sxHeight": xheight,
                "sCapHeight": cap, "ySuperscriptYSize": 600, "ySuperscriptYOffset": 400,
                "ySubscriptYSize": 550, "ySubscriptYOffset": 120, "yStrikeoutSize": 40,
                "yStrikeoutPosition": 260, "version": 4}
    settings.update(os2 or {})
    fb.setupOS2(**settings)
    fb.setupPost(**(post or {"underlinePosition": -90, "underlineThickness": 45}))
    if features:
        fb.addOpenTypeFeatures(features)
    return fb.font


def kerning(family):
    """Glyphs whose ink all lies from 50 to 450 units, with advances of their own."""
    advances = {".notdef": 500, "space": 500, "a": 460, "b": 700, "A": 500, "i": 300}
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(list(advances))
    fb.setupCharacterMap(CHARACTERS)
    ink = TTGlyphPen(None)
    ink.moveTo((50, 0))
    ink.lineTo((50, 500))
    ink.lineTo((450, 500))
    ink.lineTo((450, 0))
    ink.closePath()
    glyph = ink.glyph()
    fb.setupGlyf({g: (TTGlyphPen(None).glyph() if g == "space" else glyph) for g in advances})
    fb.setupHorizontalMetrics({g: (a, 50) for g, a in advances.items()})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=750, sTypoDescender=-250, usWinAscent=900, usWinDescent=300)
    fb.setupPost()
    return fb.font


def save(font, folder, name):
    font.save(str(folder / name))


def variable(family, axes, masters, extra_features=None):
    """A variable font from masters at (location, advance, metric changes)."""
    doc = DesignSpaceDocument()
    for tag, name, minimum, default, maximum, mapping in axes:
        axis = AxisDescriptor()
        axis.tag, axis.name = tag, name
        axis.minimum, axis.default, axis.maximum = minimum, default, maximum
        axis.map = mapping
        doc.addAxis(axis)
    for location, advance, os2 in masters:
        source = SourceDescriptor()
        source.font = build(family, advance=advance, os2=dict(os2, fsSelection=0x80),
                            xheight=os2.get("sxHeight", 500), cap=os2.get("sCapHeight", 700),
                            features=extra_features)
        source.location = location
        doc.addSource(source)
    font, _, _ = varLib.build(doc)
    return font


def main(folder):
    folder = Path(folder)
    folder.mkdir(parents=True, exist_ok=True)

    # USE_TYPO_METRICS clear and hhea ascent and descent 0: the typographic values count.
    save(build("Lumora Test Typo", hhea={"ascent": 0, "descent": 0, "lineGap": 30},
               os2={"fsSelection": 0x40}), folder, "typo.ttf")
    # 10 units per em, outside 16..16384.
    save(build("Lumora Test Upem", upem=10, advance=5), folder, "upem.ttf")
    # No superscript or subscript sizes.
    save(build("Lumora Test Scripts", os2={"ySuperscriptYSize": 0, "ySubscriptYSize": 0}),
         folder, "scripts.ttf")
    # An "hvgl" table: not registered.
    hvgl = build("Lumora Test Hvgl")
    hvgl["hvgl"] = DefaultTable("hvgl")
    hvgl["hvgl"].data = b"\0\0\0\0"
    save(hvgl, folder, "hvgl.ttf")
    # Real small capitals.
    save(build("Lumora Test Smallcaps", extra_glyphs=("a.sc",),
               features="feature smcp { sub a by a.sc; } smcp;"), folder, "smallcaps.ttf")
    # Ink gaps for optical kerning.
    save(kerning("Lumora Test Kerning"), folder, "kerning.ttf")
    # HYPHEN-MINUS without HYPHEN.
    save(build("Lumora Test Hyphen", extra_glyphs=("hyphen",), characters={0x2D: "hyphen"}),
         folder, "hyphen.ttf")
    # One family twice, the second copy with more glyphs.
    save(build("Lumora Test Twin"), folder, "twin-small.ttf")
    save(build("Lumora Test Twin", extra_glyphs=("c", "d")), folder, "twin-large.ttf")

    # Weight and width axes with axis maps (avar), metrics variations (MVAR) and advance
    # variations (HVAR).
    save(variable(
        "Lumora Test Variable",
        [("wght", "Weight", 100, 400, 900, [(100, 100), (400, 400), (700, 500), (900, 900)]),
         ("wdth", "Width", 50, 100, 200, [(50, 50), (100, 100), (150, 125), (200, 200)])],
        [({"Weight": 400, "Width": 100}, 500, {}),
         ({"Weight": 100, "Width": 100}, 400, {"sxHeight": 480, "yStrikeoutSize": 20}),
         ({"Weight": 900, "Width": 100}, 640,
          {"sxHeight": 540, "sCapHeight": 720, "sTypoAscender": 780, "yStrikeoutSize": 80,
           "usWinAscent": 950}),
         ({"Weight": 400, "Width": 50}, 300, {"sTypoDescender": -230}),
         ({"Weight": 400, "Width": 200}, 900, {"ySuperscriptYSize": 660})]),
        folder, "variable.ttf")
    # Italic and slant axes.
    save(variable(
        "Lumora Test Slanted",
        [("ital", "Italic", 0, 0, 1, []), ("slnt", "Slant", -15, 0, 0, [])],
        [({"Italic": 0, "Slant": 0}, 500, {}),
         ({"Italic": 1, "Slant": 0}, 520, {}),
         ({"Italic": 0, "Slant": -15}, 540, {})]),
        folder, "slanted.ttf")


if __name__ == "__main__":
    main(sys.argv[1])
