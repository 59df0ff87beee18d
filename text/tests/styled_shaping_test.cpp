/*
 * Checks how shape_styled_run turns a RunStyle into size, baseline, features, tracking, font
 * variations and kerning. Tests usually build a style with fixture(), change a few fields and pass
 * it to shape(), which selects the face and shapes the whole text as one Latin run. The expected
 * numbers follow from the metrics of small fixture fonts; the synthetic small capitals use an
 * installed font instead. The TextContext owns the variation cache, so tests that count its
 * entries or hits depend on which calls share a context.
 */
#include "text/styled_shaping.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <bit>

#include "fixture_fonts.hpp"
#include "font_tools.hpp"
#include "text/face_selection.hpp"
#include "text/unicode_script.hpp"

namespace text {
namespace {

constexpr std::uint32_t latin = make_tag('L', 'a', 't', 'n');

ShapedRun shape(TextContext& context, const std::string& text, const RunStyle& style,
                bool synthetic = false) {
    const SharedFontFace face = select_face(context, style);
    EXPECT_TRUE(face) << style.family;
    // New probes for each call keep results of an earlier call from answering this one; what calls
    // share is the context.
    SmallCapsProbes probes;
    return shape_styled_run(context, text, {0, text.size(), 0, face, latin, 0, synthetic}, style,
                            probes);
}

// At the default size of 20, one unit of a 1000-unit font measures 0.02, the factor behind many
// expected values below.
RunStyle fixture(const char* family, float size = 20) {
    RunStyle style;
    style.family = family;
    style.size = size;
    return style;
}

TEST(ShapeStyledRun, SizeIsClampedAndScriptsMoveTheBaseline) {
    TextContext context(test::FixtureFonts::get().collection());
    // Sizes are held between 0.1 and 10000. Without script metrics the size is multiplied by 0.65,
    // giving 13, and the baseline moves by 0.35 of the size up (-7) or 0.14 down (2.8). Negative
    // offsets go up, so a shift of 3 gives -3, and the last row gives 2.8 - 1 = 1.8.
    const struct {
        const char* name;
        float size;
        std::uint8_t position;
        float shift;
        float effective, baseline;
    } cases[] = {
        {"size 0", 0, 0, 0, 0.1f, 0},
        {"size 50000", 50000, 0, 0, 10000, 0},
        {"baseline shift", 20, 0, 3, 20, -3},
        {"superscript without metrics", 20, 1, 0, 13, -7},
        {"subscript without metrics", 20, 2, 0, 13, 2.8f},
        {"subscript ignores the shift's sign", 20, 9, 1, 13, 1.8f},
    };
    for (const auto& c : cases) {
        RunStyle style = fixture("Lumora Test Scripts", c.size);
        style.vertical_position = c.position;
        style.baseline_shift = c.shift;
        const ShapedRun run = shape(context, "ab", style);
        EXPECT_FLOAT_EQ(run.size, c.effective) << c.name;
        EXPECT_FLOAT_EQ(run.baseline_offset, c.baseline) << c.name;
        EXPECT_FLOAT_EQ(run.settings.scale, c.effective / 1000) << c.name;
    }
    // A face with superscript metrics uses them: 600 and 400 of 1000.
    RunStyle style = fixture("Lumora Test Typo");
    style.vertical_position = 1;
    const ShapedRun run = shape(context, "ab", style);
    // The metrics replace the default factors: 20 * 0.6 = 12 and 20 * 0.4 = 8 upwards.
    EXPECT_FLOAT_EQ(run.size, 12);
    EXPECT_FLOAT_EQ(run.baseline_offset, -8);
}

TEST(ShapeStyledRun, SyntheticSmallCapsScaleByTheFacesHeights) {
    TextContext context(test::system_collection());
    const SharedFontFace face = test::installed_face(context, "Liberation Sans");
    ASSERT_TRUE(face);
    // Reads the heights from the font file itself, so the expectation does not rest on the values
    // the engine extracted.
    const auto os2 = test::ttx_values(test::registered_face(context.collection(), *face)->path,
                                      face->face_index, "-t OS/2")["OS_2"];
    const float x = std::stof(os2.at("sxHeight")), cap = std::stof(os2.at("sCapHeight"));
    // The ratio is held between 0.6 and 0.85: heights of 500 and 1000 would give 0.5, raised to
    // 0.6, and so a size of 12. The lower bound of 1 for the capitals avoids a division by zero.
    const float factor = std::clamp(x / std::max(cap, 1.0f), 0.6f, 0.85f);
    RunStyle style = fixture("Liberation Sans");
    style.caps = 2;
    const ShapedRun run = shape(context, "ab", style, true);
    EXPECT_FLOAT_EQ(run.size, 20 * factor);
    EXPECT_TRUE(run.settings.uppercase);
    // No real small capitals: no "smcp".
    for (const ShapeFeature& f : run.settings.features)
        EXPECT_NE(f.tag, HB_TAG('s', 'm', 'c', 'p'));
}

TEST(ShapeStyledRun, FeaturesFollowTheStyle) {
    TextContext context(test::FixtureFonts::get().collection());
    RunStyle style = fixture("Lumora Test Smallcaps");
    // Here caps 3 asks for small capitals from lower-case and upper-case letters alike, ligatures
    // 0 turns off "liga" and "clig", and optical kerning 2 turns off "kern".
    style.caps = 3;
    style.ligatures = 0;
    style.optical_kerning = 2;
    style.features = {{HB_TAG('s', 's', '0', '1'), 1}};
    const ShapedRun run = shape(context, "ab", style);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> features;
    for (const ShapeFeature& f : run.settings.features) {
        EXPECT_EQ(f.first, 0u);
        EXPECT_EQ(f.last, 0xFFFFFFFFu);
        features.emplace_back(f.tag, f.value);
    }
    // The comparison includes the order: the style's own features come last, after those derived
    // from its other fields.
    EXPECT_EQ(features, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                            {HB_TAG('k', 'e', 'r', 'n'), 0},
                            {HB_TAG('l', 'i', 'g', 'a'), 0},
                            {HB_TAG('c', 'l', 'i', 'g'), 0},
                            {HB_TAG('s', 'm', 'c', 'p'), 1},
                            {HB_TAG('c', '2', 's', 'c'), 1},
                            {HB_TAG('s', 's', '0', '1'), 1}}));
    // This face draws small capitals itself, so the text keeps its case and the features do the
    // work.
    EXPECT_FALSE(run.settings.uppercase);
    // Capitals: shaped in upper case.
    style.caps = 1;
    EXPECT_TRUE(shape(context, "ab", style).settings.uppercase);
}

TEST(ShapeStyledRun, TrackingScalesWithTheRawSizeAndHorizontalScale) {
    TextContext context(test::FixtureFonts::get().collection());
    RunStyle style = fixture("Lumora Test Typo");
    style.tracking = 100;
    style.horizontal_scale = 2;
    const ShapedRun run = shape(context, "ab", style);
    // Tracking counts thousandths of the size: 100 / 1000 * 20 = 2, doubled by the horizontal
    // scale to 4.
    EXPECT_FLOAT_EQ(run.settings.tracking, 4);
    EXPECT_EQ(run.horizontal_scale, 2);
    // 500 units at 20 / 1000, twice as wide, and the tracking.
    EXPECT_FLOAT_EQ(run.glyphs[0].advance, 500 * 0.02f * 2 + 4);
    // The horizontal scale is limited to 10.
    style.horizontal_scale = 50;
    EXPECT_EQ(shape(context, "ab", style).horizontal_scale, 10);
}

TEST(ShapeStyledRun, VariationInstancesAreCachedAndCarryAMixedFaceId) {
    TextContext context(test::FixtureFonts::get().collection());
    RunStyle style = fixture("Lumora Test Variable");
    style.variations = {{HB_TAG('w', 'g', 'h', 't'), 900}};
    const ShapedRun heavy = shape(context, "ab", style);
    // The heavy master's advance is 640.
    EXPECT_FLOAT_EQ(heavy.glyphs[0].advance, 640 * 0.02f);
    // An instance needs an id of its own, or it could not be told apart from the unvaried face.
    EXPECT_NE(heavy.face->face_id, select_face(context, fixture("Lumora Test Variable"))->face_id);
    const ShapedRun again = shape(context, "ab", style);
    // The second call returns the same face object: the cache holds one entry and counts one hit.
    EXPECT_EQ(again.face, heavy.face);
    EXPECT_EQ(context.variation_cache().entries, 1u);
    EXPECT_EQ(context.variation_cache().hits, 1u);
    // Axes the style does not name stay at their default: only the weight is set.
    style.variations = {{HB_TAG('w', 'd', 't', 'h'), 100}, {HB_TAG('w', 'g', 'h', 't'), 900}};
    const ShapedRun both = shape(context, "ab", style);
    // The added width setting makes a separate instance, even though the resulting coordinates
    // equal those of the weight alone.
    EXPECT_NE(both.face, heavy.face);
    EXPECT_EQ(both.face->coordinates, heavy.face->coordinates);
    // A face without axes ignores the settings.
    RunStyle plain = fixture("Lumora Test Typo");
    plain.variations = {{HB_TAG('w', 'g', 'h', 't'), 900}};
    EXPECT_TRUE(shape(context, "ab", plain).face->coordinates.empty());
}

TEST(ShapeStyledRun, SettingsWhoseFaceIdMixesAgreeMakeTheirOwnInstances) {
    // The mix rotl(rotl(id, 13) ^ a, 13) ^ b stays the same when the first value flips bit 18
    // (bit 50 of a) and the second its sign (bit 63 of b): 700 becomes 684 and 100 becomes -100.
    const auto flipped = [](float v, unsigned bit) {
        // Works on the float's bits. 700 lies between 512 and 1024, where bit 18 is worth 16, so
        // clearing it gives 684; bit 31 is the sign.
        return std::bit_cast<float>(std::bit_cast<std::uint32_t>(v) ^ (1u << bit));
    };
    const std::vector<FontVariation> rows[] = {
        {{HB_TAG('w', 'g', 'h', 't'), 700}, {HB_TAG('w', 'd', 't', 'h'), 100}},
        {{HB_TAG('w', 'g', 'h', 't'), flipped(700, 18)},
         {HB_TAG('w', 'd', 't', 'h'), flipped(100, 31)}},
    };
    ASSERT_EQ(flipped(700, 18), 684);
    // The shared context sees both rows, while each fresh one sees a single row. If the cache
    // matched on the mixed id alone, the second row would get the first row's coordinates and
    // differ from the fresh result.
    TextContext shared(test::FixtureFonts::get().collection());
    for (const auto& settings : rows) {
        RunStyle style = fixture("Lumora Test Variable");
        style.variations = settings;
        TextContext fresh(test::FixtureFonts::get().collection());
        EXPECT_EQ(shape(shared, "ab", style).face->coordinates,
                  shape(fresh, "ab", style).face->coordinates)
            << settings[0].value << " " << settings[1].value;
    }
    // Equal ids must still lead to two entries.
    EXPECT_EQ(shared.variation_cache().entries, 2u);
}

TEST(ShapeStyledRun, OpticalKerningMovesInkGapsTowardsASixthOfAnEm) {
    TextContext context(test::FixtureFonts::get().collection());
    // The fixture's glyphs all have ink from 50 to 450 units; "a" advances 460, "b" 700 and
    // "i" 300, so the gap after them is 0.06, 0.3 and -0.1 em.
    const struct {
        const char* text;
        // The changes are in em, so at size 100 a change of -0.08 makes the first advance 8
        // shorter. The gap it reduces is 700 - 450 + 50 = 300 units.
        float change;  // em
    } cases[] = {{"ab", 0}, {"ba", -0.08f}, {"ia", 0.04f}, {"aa", 0}};
    for (const auto& c : cases) {
        RunStyle style = fixture("Lumora Test Kerning", 100);
        const ShapedRun plain = shape(context, c.text, style);
        style.optical_kerning = 1;
        const ShapedRun kerned = shape(context, c.text, style);
        ASSERT_EQ(kerned.glyphs.size(), 2u);
        EXPECT_NEAR(kerned.glyphs[0].advance - plain.glyphs[0].advance, c.change * 100, 1e-3)
            << c.text;
        // Kerning changes the glyph before a gap; the last glyph has none after it and keeps its
        // advance.
        EXPECT_EQ(kerned.glyphs[1].advance, plain.glyphs[1].advance) << c.text;
        style.optical_kerning = 2;
        EXPECT_EQ(shape(context, c.text, style).glyphs[0].advance, plain.glyphs[0].advance);
    }
}

TEST(ShapeStyledRun, InkExtentsAgreeWithFreeType) {
    TextContext context(test::FixtureFonts::get().collection());
    const SharedFontFace face = select_face(context, fixture("Lumora Test Kerning"));
    ASSERT_TRUE(face);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face ft;
    // Opens the same file and face index, so a glyph id found through HarfBuzz names the same
    // glyph in FreeType.
    ASSERT_EQ(FT_New_Face(library, test::registered_face(context.collection(), *face)->path.c_str(),
                          face->face_index, &ft),
              0);
    for (char c : {'a', 'b', 'i', 'A'}) {
        hb_codepoint_t glyph = 0;
        ASSERT_TRUE(hb_font_get_nominal_glyph(face->font.get(), hb_codepoint_t(c), &glyph));
        hb_glyph_extents_t extents;
        ASSERT_TRUE(hb_font_get_glyph_extents(face->font.get(), glyph, &extents));
        // Without scaling FreeType reports font units, which is what the face's HarfBuzz font must
        // report too for the values to agree.
        ASSERT_EQ(FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE), 0);
        EXPECT_EQ(extents.x_bearing, ft->glyph->metrics.horiBearingX) << c;
        EXPECT_EQ(extents.width, ft->glyph->metrics.width) << c;
        EXPECT_EQ(extents.y_bearing, ft->glyph->metrics.horiBearingY) << c;
    }
    // The face goes first, because closing the library also destroys the faces still open in it.
    FT_Done_Face(ft);
    FT_Done_FreeType(library);
}

}  // namespace
}  // namespace text
