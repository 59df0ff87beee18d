/*
 * Checks how a variable font is resolved at given axis settings, from family selection to shaped
 * glyphs. The first two tests walk one table of settings and compare coordinates, metrics and
 * advances with reference values from fontTools and hb-shape, both run as child processes. The
 * later tests need no outside tool: they count cache entries and read coordinates directly. Each
 * test builds its own TextContext, so the cache counts start from nothing and depend on the
 * requests made in that test alone.
 */
#include <gtest/gtest.h>

#include "base/json_parse.hpp"
#include "fixture_fonts.hpp"
#include "text/face_selection.hpp"
#include "text/shaping.hpp"
#include "text/unicode_script.hpp"
#include "text_context_state.hpp"

namespace text {
namespace {

using test::shell_quote;

// Both values go into the RunStyle unchanged, so a setting may lie outside what the font's axes
// cover.
struct Setting {
    std::uint16_t weight;
    std::uint16_t width;
};

// The order matters: the fontTools results come back as a list in this order and are matched by
// index. Width 30 lies below the 50 that the tests clamp to, so that row exercises the limit.
const Setting settings[] = {{100, 100}, {250, 100},  {400, 100}, {550, 100}, {700, 100},
                            {900, 100}, {1000, 100}, {1, 100},   {400, 50},  {400, 75},
                            {400, 150}, {400, 200},  {400, 30},  {700, 150}, {333, 87}};

SharedFontFace variable_face(TextContext& context, Setting s) {
    RunStyle run;
    run.family = "Lumora Test Variable";
    run.weight = s.weight;
    run.width = s.width;
    return select_face(context, run);
}

// fontTools' answer for every setting: the 2.14 coordinates (normalizeValue, then the avar
// map) and the metrics of the instance that its instancer makes.
base::JsonValue fonttools_instances(const std::string& file) {
    // The reference gets values already clamped to the axis ranges, so {400, 30} is sent as
    // (400,50). The face under test gets the raw 30 and has to reach the same result by its own
    // clamping. The comma after the last tuple is valid in a Python list.
    std::string list;
    for (const Setting& s : settings) {
        list += "(" + std::to_string(std::clamp<int>(s.weight, 1, 1000)) + "," +
                std::to_string(std::clamp<int>(s.width, 50, 200)) + "),";
    }
    // Coordinates are printed as 2.14 integers, a normalized value times 16384, so 0.5 becomes
    // 8192. They are listed weight first, then width, and the test compares whole vectors, so this
    // order has to match the face's. The font is loaded afresh for every instance, which keeps one
    // instantiation from affecting the next.
    const std::string script =
        "import json, sys\n"
        "from fontTools.ttLib import TTFont\n"
        "from fontTools.misc.fixedTools import floatToFixed\n"
        "from fontTools.varLib.models import normalizeValue, piecewiseLinearMap\n"
        "from fontTools.varLib import instancer\n"
        "font = TTFont(sys.argv[1])\n"
        "axes = {a.axisTag: (a.minValue, a.defaultValue, a.maxValue) for a in font['fvar'].axes}\n"
        "maps = font['avar'].segments\n"
        "out = []\n"
        "for weight, width in [" +
        list +
        "]:\n"
        "    user = {'wght': weight, 'wdth': width}\n"
        "    coords = [floatToFixed(piecewiseLinearMap(normalizeValue(user[t], axes[t]), "
        "maps[t]), 14) for t in ('wght', 'wdth')]\n"
        "    static = instancer.instantiateVariableFont(TTFont(sys.argv[1]), user)\n"
        "    os2, post = static['OS/2'], static['post']\n"
        "    out.append({'coords': coords, 'x_height': os2.sxHeight, 'cap_height': os2.sCapHeight,"
        " 'ascent': os2.sTypoAscender, 'descent': os2.sTypoDescender,"
        " 'strikeout': os2.yStrikeoutSize, 'superscript': os2.ySuperscriptYSize,"
        " 'upem': static['head'].unitsPerEm})\n"
        "print(json.dumps(out))\n";
    const std::string output = test::output_of(std::string(LUMORA_PYTHON) + " -c " +
                                               shell_quote(script) + " " + shell_quote(file));
    auto parsed = base::parse_json_value(output);
    // ASSERT macros need a function returning void, so a parse failure is recorded here and a
    // default value returned; the caller's as_array() check then ends the test.
    EXPECT_TRUE(parsed) << output;
    return parsed ? std::move(*parsed) : base::JsonValue();
}

// Requires an object that has the key with a numeric value, since no step of the lookup is
// checked.
double field(const base::JsonValue& object, const char* key) {
    return *object.as_object()->find(key)->as_double();
}

TEST(VariableFace, CoordinatesAndMetricsEqualFontToolsInstances) {
    const auto& fixtures = test::FixtureFonts::get();
    TextContext context(fixtures.collection());
    const base::JsonValue expected = fonttools_instances(fixtures.file("variable.ttf"));
    ASSERT_TRUE(expected.as_array());
    // The loop below indexes the results by setting, so a short list must stop the test here.
    ASSERT_EQ(expected.as_array()->size(), std::size(settings));
    for (std::size_t i = 0; i < std::size(settings); ++i) {
        const Setting s = settings[i];
        const std::string name = std::to_string(s.weight) + "/" + std::to_string(s.width);
        const SharedFontFace face = variable_face(context, s);
        ASSERT_TRUE(face) << name;
        const base::JsonValue& want = (*expected.as_array())[i];
        std::vector<int> coords;
        for (const auto& c : *want.as_object()->find("coords")->as_array())
            coords.push_back(int(*c.as_double()));
        // A face with no coordinates stands at the default of both axes, while the script prints a
        // number for each axis. Empty is therefore widened to {0, 0} before comparing.
        const std::vector<int> got =
            face->coordinates.empty() ? std::vector<int>(2, 0) : face->coordinates;
        EXPECT_EQ(got, coords) << name;
        // fontTools rounds the varied metrics to whole units.
        const float upem = float(field(want, "upem"));
        // Half a unit is the most that rounding can shift a value: 500.4 against a rounded 500
        // passes, 501 against 500 does not.
        EXPECT_NEAR(face->x_height, field(want, "x_height"), 0.5) << name;
        EXPECT_NEAR(face->cap_height, field(want, "cap_height"), 0.5) << name;
        EXPECT_NEAR(face->ascent, field(want, "ascent"), 0.5) << name;
        // The font table stores the descender as a negative number below the baseline and the face
        // keeps a positive distance, so -200 in the table matches 200 here.
        EXPECT_NEAR(face->descent, -field(want, "descent"), 0.5) << name;
        EXPECT_NEAR(face->strikeout_thickness, field(want, "strikeout"), 0.5) << name;
        // The face holds the superscript size as a fraction of the em; with 1000 units per em,
        // 0.65 becomes 650 and is comparable with the table's value.
        EXPECT_NEAR(face->superscript_scale * upem, field(want, "superscript"), 0.5) << name;
    }
}

TEST(VariableFace, AdvancesEqualHbShapeWithTheVariations) {
    const auto& fixtures = test::FixtureFonts::get();
    TextContext context(fixtures.collection());
    ShapeSettings shape;
    shape.script = make_tag('L', 'a', 't', 'n');
    for (const Setting& s : settings) {
        const SharedFontFace face = variable_face(context, s);
        ASSERT_TRUE(face);
        const auto glyphs = shape_run("ab", 0, 2, *face, shape, 0);
        ASSERT_EQ(glyphs.size(), 2u);
        // hb-shape gets the clamped values too: {400, 30} becomes "wght=400,wdth=50".
        const std::string variations =
            "wght=" + std::to_string(std::clamp<int>(s.weight, 1, 1000)) +
            ",wdth=" + std::to_string(std::clamp<int>(s.width, 50, 200));
        // Without a font size option hb-shape reports advances in font units, so they are compared
        // exactly, with no tolerance for rounding.
        const std::string output = test::output_of(
            "hb-shape --no-glyph-names --output-format=json --variations=" + variations + " " +
            shell_quote(fixtures.file("variable.ttf").string()) + " ab");
        const auto hb = base::parse_json_value(output);
        ASSERT_TRUE(hb && hb->as_array()) << output;
        for (std::size_t g = 0; g < 2; ++g)
            EXPECT_EQ(glyphs[g].advance, field((*hb->as_array())[g], "ax")) << variations;
    }
}

TEST(VariableFace, InstancesDifferingOnlyInWidthAreApart) {
    TextContext context(test::FixtureFonts::get().collection());
    const SharedFontFace normal = variable_face(context, {400, 100});
    const SharedFontFace narrow = variable_face(context, {400, 75});
    ASSERT_TRUE(normal && narrow);
    // The weight is the same in both requests, so a cache key that left out the width would hand
    // back the first face for the second request.
    EXPECT_NE(normal, narrow);
    EXPECT_NE(normal->coordinates, narrow->coordinates);
    ShapeSettings shape;
    const auto wide_glyphs = shape_run("a", 0, 1, *normal, shape, 0);
    const auto narrow_glyphs = shape_run("a", 0, 1, *narrow, shape, 0);
    ASSERT_EQ(wide_glyphs.size(), 1u);
    ASSERT_EQ(narrow_glyphs.size(), 1u);
    EXPECT_LT(narrow_glyphs[0].advance, wide_glyphs[0].advance);
    EXPECT_EQ(context.instance_cache().entries, 2u);
}

TEST(VariableFace, WeightsBeyondTheRangeAreCachedApartAndResolveAlike) {
    TextContext context(test::FixtureFonts::get().collection());
    // Five different weights are requested, but they clamp to two positions on the axis: 1200,
    // 1300 and 1000 end at 1000, and 0 and 1 end at 1.
    const SharedFontFace at_1200 = variable_face(context, {1200, 100});
    const SharedFontFace at_1300 = variable_face(context, {1300, 100});
    const SharedFontFace at_1000 = variable_face(context, {1000, 100});
    const SharedFontFace at_0 = variable_face(context, {0, 100});
    const SharedFontFace at_1 = variable_face(context, {1, 100});
    EXPECT_EQ(at_1200, at_1300);
    EXPECT_EQ(at_1200, at_1000);
    EXPECT_EQ(at_0, at_1);
    // The face cache is keyed by the requested weight, giving five entries, and the instance cache
    // by the resolved position, giving two. Both counts are taken before the repeated request
    // below, which is the only one of the six to hit the face cache.
    EXPECT_EQ(context.face_cache().entries, 5u);
    EXPECT_EQ(context.instance_cache().entries, 2u);
    EXPECT_EQ(variable_face(context, {1300, 100}), at_1200);
    EXPECT_EQ(context.face_cache().hits, 1u);
}

TEST(VariableFace, TheItalicSettingWinsOverTheSlantSetting) {
    TextContext context(test::FixtureFonts::get().collection());
    const auto id = context.collection().find_family("Lumora Test Slanted");
    ASSERT_TRUE(id);
    // Calling instantiate_face directly lets both flags be set at once. The slant of -10 must
    // leave no trace: the italic axis goes to 16384, which is 1.0, and the slant axis stays at 0.
    Synthesis both;
    both.flags = Synthesis::set_italic | Synthesis::set_slant;
    both.slant = -10;
    const SharedFontFace italic = instantiate_face(context, {*id, 0, both});
    ASSERT_TRUE(italic);
    // Axes in fvar order: ital, slnt.
    EXPECT_EQ(italic->coordinates, (std::vector<int>{16384, 0}));
    // With the italic flag absent the slant does apply: -8192 is -0.5 in 2.14 form, halfway from
    // the default to the axis minimum.
    Synthesis slant;
    slant.flags = Synthesis::set_slant;
    slant.slant = -7.5;
    const SharedFontFace slanted = instantiate_face(context, {*id, 0, slant});
    ASSERT_TRUE(slanted);
    EXPECT_EQ(slanted->coordinates, (std::vector<int>{0, -8192}));
    // An italic request on this upright face sets its italic axis rather than a skew.
    RunStyle run;
    run.family = "Lumora Test Slanted";
    run.style = italic_style;
    const SharedFontFace selected = select_face(context, run);
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->coordinates, (std::vector<int>{16384, 0}));
    EXPECT_FALSE(selected->has_skew);
}

}  // namespace
}  // namespace text
