/*
 * Checks the measurements taken from a font's tables against an independent calculation from the
 * text that ttx prints. expected_metrics repeats the order in which tables are preferred,
 * find_registered leads from a file and index to the face in the collection, and expect_metrics
 * compares the two results field by field. Installed fonts cover the common cases and the fixture
 * fonts the rarer branches. Glyph counts are also compared, with ttx and FreeType for installed
 * fonts and with a fixed number for a fixture.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <bitset>
#include <cmath>

#include "fixture_fonts.hpp"
#include "font_tools.hpp"
#include "text/face_selection.hpp"

namespace text {
namespace {

using Values = std::map<std::string, std::map<std::string, std::string>>;

// Values are keyed by table, then field. A missing table or field throws from at(), so optional
// tables have to be tested with contains() first.
double number(const Values& v, const char* table, const char* field) {
    return std::stod(v.at(table).at(field));
}

// The metrics the measuring order of build_font_face gives, computed from what ttx prints.
FontFace expected_metrics(const Values& v) {
    // Fields not assigned below, such as the superscript scale of a font without OS/2, keep the
    // defaults of FontFace.
    FontFace f;
    const double head_upem = number(v, "head", "unitsPerEm");
    // An em size outside 16 to 16384 is replaced by 1000. Everything scaled by the em further down
    // uses the corrected value.
    f.units_per_em = float(head_upem >= 16 && head_upem <= 16384 ? head_upem : 1000);
    const bool os2 = v.contains("OS_2");
    const bool hhea = v.contains("hhea");
    const auto os2_value = [&](const char* field) { return float(number(v, "OS_2", field)); };
    const auto hhea_value = [&](const char* field) { return float(number(v, "hhea", field)); };
    // ttx prints the flags as binary digits in groups, which bitset reads with the highest bit
    // first once the spaces are gone. "00000000 11000000" has bits 7 and 6 set, and bit 7 asks for
    // the typographic metrics. Without the table, "0" leaves every bit clear.
    std::string selection = os2 ? v.at("OS_2").at("fsSelection") : "0";
    std::erase(selection, ' ');
    const bool use_typo = os2 && std::bitset<16>(selection).test(7);
    float ascent, descent, gap;
    const auto take = [&](float a, float d, float g) { ascent = a, descent = d, gap = g; };
    // The first branch that applies wins, and ascent, descent and gap come from the same source.
    // The flag is obeyed even if the typographic values are 0, whereas the unflagged branches for
    // hhea and the typographic values need an ascent or descent other than 0.
    if (use_typo) {
        take(os2_value("sTypoAscender"), os2_value("sTypoDescender"), os2_value("sTypoLineGap"));
    } else if (hhea && (hhea_value("ascent") != 0 || hhea_value("descent") != 0)) {
        take(hhea_value("ascent"), hhea_value("descent"), hhea_value("lineGap"));
    } else if (os2 && (os2_value("sTypoAscender") != 0 || os2_value("sTypoDescender") != 0)) {
        take(os2_value("sTypoAscender"), os2_value("sTypoDescender"), os2_value("sTypoLineGap"));
    } else if (os2) {
        // The Windows values have no line gap of their own, so it is 0.
        take(os2_value("usWinAscent"), os2_value("usWinDescent"), 0);
    } else if (hhea) {
        // Reached only when hhea holds 0 and 0 and there is no OS/2 table, so only its line gap
        // can still matter.
        take(hhea_value("ascent"), hhea_value("descent"), hhea_value("lineGap"));
    } else {
        // With neither table the em is split: 1000 units give 800 above the baseline and 200
        // below.
        take(0.8f * f.units_per_em, 0.2f * f.units_per_em, 0);
    }
    // Sources differ in sign, as hhea and typographic descents are normally negative and the
    // Windows one positive. Both end up as distances, so -250 becomes 250.
    f.ascent = std::abs(ascent);
    f.descent = std::abs(descent);
    // A negative gap would pull lines together and counts as 0.
    f.line_gap = std::max(0.0f, gap);
    const bool post = v.contains("post");
    // Without a post table, 1000 units per em give a position of -100 and a thickness of 50. A
    // thickness is never below 1 unit.
    f.underline_position =
        post ? float(number(v, "post", "underlinePosition")) : -0.1f * f.units_per_em;
    f.underline_thickness = std::max(
        1.0f, post ? float(number(v, "post", "underlineThickness")) : 0.05f * f.units_per_em);
    f.strikeout_position = os2 ? os2_value("yStrikeoutPosition") : 0.3f * f.units_per_em;
    f.strikeout_thickness =
        std::max(1.0f, os2 ? os2_value("yStrikeoutSize") : 0.05f * f.units_per_em);
    // Sizes become fractions of the em, 1434 of 2048 being about 0.70. A size of 0 or less leaves
    // both scale and shift at their defaults.
    if (os2 && os2_value("ySuperscriptYSize") > 0) {
        f.superscript_scale = os2_value("ySuperscriptYSize") / f.units_per_em;
        f.superscript_shift = os2_value("ySuperscriptYOffset") / f.units_per_em;
    }
    if (os2 && os2_value("ySubscriptYSize") > 0) {
        f.subscript_scale = os2_value("ySubscriptYSize") / f.units_per_em;
        // The subscript shift is kept as a distance whatever the sign in the font; the superscript
        // shift above keeps its sign.
        f.subscript_shift = std::abs(os2_value("ySubscriptYOffset") / f.units_per_em);
    }
    // The cap height and x height fields exist from version 2 of OS/2. Older fonts get estimates
    // from the final ascent, so this has to follow its calculation: 900 gives 810 and 540.
    const bool v2 = os2 && os2_value("version") >= 2;
    f.cap_height = v2 ? os2_value("sCapHeight") : 0.9f * f.ascent;
    f.x_height = v2 ? os2_value("sxHeight") : 0.6f * f.ascent;
    return f;
}

void expect_metrics(const FontFace& got, const FontFace& want, const std::string& name,
                    float tolerance = 0) {
    // Pointers to members let one loop compare all the fields and name the one that differs.
    const std::pair<const char*, float FontFace::*> fields[] = {
        {"units per em", &FontFace::units_per_em},
        {"ascent", &FontFace::ascent},
        {"descent", &FontFace::descent},
        {"line gap", &FontFace::line_gap},
        {"cap height", &FontFace::cap_height},
        {"x height", &FontFace::x_height},
        {"underline position", &FontFace::underline_position},
        {"underline thickness", &FontFace::underline_thickness},
        {"strikeout position", &FontFace::strikeout_position},
        {"strikeout thickness", &FontFace::strikeout_thickness},
        {"superscript scale", &FontFace::superscript_scale},
        {"superscript shift", &FontFace::superscript_shift},
        {"subscript scale", &FontFace::subscript_scale},
        {"subscript shift", &FontFace::subscript_shift},
    };
    for (const auto& [field, member] : fields) {
        // The tolerance is in font units, but scales and shifts are fractions of the em, so it is
        // divided for them: 2 units at 1000 per em allow 0.002, plus a little for rounding. With
        // the default of 0 the other fields must match exactly.
        const float allowed =
            std::string_view(field).find("scale") != std::string_view::npos ||
                    std::string_view(field).find("shift") != std::string_view::npos
                ? tolerance / want.units_per_em + 1e-6f
                : tolerance;
        EXPECT_NEAR(got.*member, want.*member, allowed) << name << ": " << field;
    }
}

// The registered face of a file and face index, and its default instance.
struct Registered {
    FaceCandidate candidate;
    // Borrowed from the collection, which has to outlive it; null when nothing matched.
    const FamilyFace* face = nullptr;
};

Registered find_registered(const FontCollection& collection, const std::string& path,
                           unsigned index) {
    for (FamilyId id = 0; id < collection.families().size(); ++id) {
        const auto& faces = collection.family(id).faces;
        for (std::uint32_t i = 0; i < faces.size(); ++i) {
            // A font file can hold several faces, so the path alone is not enough. The candidate
            // stores the position i within the family, which is unrelated to the index within the
            // file. Its empty last member selects the default instance.
            if (faces[i].path == path && faces[i].index == index) return {{id, i, {}}, &faces[i]};
        }
    }
    return {};
}

// The option takes the tag OS/2, while the values come back under the name OS_2.
constexpr const char* metric_tables = "-t head -t OS/2 -t hhea -t post -t maxp";

TEST(FaceMetrics, InstalledFacesFollowTheMeasuringOrderFromTheirTables) {
    TextContext context(test::system_collection());
    FT_Library freetype;
    ASSERT_EQ(FT_Init_FreeType(&freetype), 0);
    for (const char* pattern :
         {"DejaVu Sans", "DejaVu Sans:condensed", "DejaVu Serif:bold", "Liberation Sans",
          "Liberation Mono", "Noto Sans", "Noto Sans Arabic", "Noto Sans CJK JP",
          "Noto Serif CJK KR", "Noto Color Emoji", "Nimbus Sans", "Noto Sans Math",
          "DejaVu Math TeX Gyre"}) {
        const std::string file = test::fc_match(pattern, "%{file}");
        const unsigned index = std::stoul(test::fc_match(pattern, "%{index}"));
        const Registered registered = find_registered(context.collection(), file, index);
        ASSERT_TRUE(registered.face) << pattern;
        const SharedFontFace face = instantiate_face(context, registered.candidate);
        ASSERT_TRUE(face) << pattern;
        const Values values = test::ttx_values(file, index, metric_tables);
        expect_metrics(*face, expected_metrics(values), pattern);
        // An installed face taken as it is must carry no synthetic bold or slant and no variation
        // coordinates.
        EXPECT_FALSE(face->embolden || face->has_skew || !face->coordinates.empty()) << pattern;
        // The glyph count as ttx and FreeType read it.
        const unsigned glyphs = hb_face_get_glyph_count(registered.face->face.get());
        EXPECT_EQ(glyphs, std::stoul(values.at("maxp").at("numGlyphs"))) << pattern;
        FT_Face ft_face;
        ASSERT_EQ(FT_New_Face(freetype, file.c_str(), index, &ft_face), 0) << pattern;
        EXPECT_EQ(glyphs, unsigned(ft_face->num_glyphs)) << pattern;
        FT_Done_Face(ft_face);
    }
    FT_Done_FreeType(freetype);
}

// select_face may substitute another family, so the name is checked as well. The check is an
// EXPECT because ASSERT cannot be used in a function that returns a value; callers test for null
// themselves.
SharedFontFace fixture_face(TextContext& context, const std::string& family,
                            std::uint16_t weight = 400, std::uint16_t width = 100,
                            std::uint8_t style = 0) {
    RunStyle run;
    run.family = family;
    run.weight = weight;
    run.width = width;
    run.style = style;
    SharedFontFace face = select_face(context, run);
    EXPECT_TRUE(face && face->family_name == family) << family;
    return face;
}

TEST(FaceMetrics, FixtureFacesCoverTheFallbacksOfTheMeasuringOrder) {
    const auto& fixtures = test::FixtureFonts::get();
    TextContext context(fixtures.collection());
    const SharedFontFace typo = fixture_face(context, "Lumora Test Typo");
    const SharedFontFace upem = fixture_face(context, "Lumora Test Upem");
    const SharedFontFace scripts = fixture_face(context, "Lumora Test Scripts");
    ASSERT_TRUE(typo && upem && scripts);
    // The typographic metrics flag clear, hhea 0 and 0: the typographic values.
    EXPECT_EQ(typo->ascent, 750);
    EXPECT_EQ(typo->descent, 250);
    EXPECT_EQ(typo->line_gap, 90);
    // The same 1000 that expected_metrics substitutes for an em size out of range.
    EXPECT_EQ(upem->units_per_em, 1000);
    EXPECT_EQ(scripts->superscript_scale, 0.65f);
    EXPECT_EQ(scripts->superscript_shift, 0.35f);
    EXPECT_EQ(scripts->subscript_scale, 0.65f);
    EXPECT_EQ(scripts->subscript_shift, 0.14f);
    // The fixed numbers above catch a mistake that the code and expected_metrics might share; this
    // loop then compares every field.
    for (const char* name : {"typo.ttf", "upem.ttf", "scripts.ttf"}) {
        const auto file = fixtures.file(name).string();
        const Registered registered = find_registered(context.collection(), file, 0);
        ASSERT_TRUE(registered.face) << name;
        expect_metrics(*instantiate_face(context, registered.candidate),
                       expected_metrics(test::ttx_values(file, 0, metric_tables)), name);
    }
    EXPECT_FALSE(context.collection().find_family("Lumora Test Hvgl"));
}

TEST(FaceSelection, TheTwinWithMoreGlyphsWins) {
    TextContext context(test::FixtureFonts::get().collection());
    const SharedFontFace twin = fixture_face(context, "Lumora Test Twin");
    ASSERT_TRUE(twin);
    // The family name cannot tell the twins apart, but the glyph count can. HarfBuzz lends the
    // face here, so it is not released.
    EXPECT_EQ(hb_face_get_glyph_count(hb_font_get_face(twin->font.get())), 8u);
}

}  // namespace
}  // namespace text
