/*
 * Checks how a family name, weight, width and style lead to one face. The requested values are
 * first clamped into a query, then the family is looked up or replaced by fontconfig's substitute,
 * and a bold or slant that the family lacks is synthesised. Tests on installed fonts take their
 * expectations from fc-match, while fixture fonts and an empty collection give fixed results.
 */
#include "text/face_selection.hpp"

#include <gtest/gtest.h>

#include "fixture_fonts.hpp"
#include "font_tools.hpp"

namespace text {
namespace {

// Returns whatever select_face gives, including null, so the tests check the result before using
// it.
SharedFontFace select(TextContext& context, const std::string& family, std::uint16_t weight = 400,
                      std::uint16_t width = 100, std::uint8_t style = 0) {
    RunStyle run;
    run.family = family;
    run.weight = weight;
    run.width = width;
    run.style = style;
    return select_face(context, run);
}

// Widths are percentages turned into ratios between 0.5 and 2: 30 would be 0.3 and becomes 0.5,
// 250 would be 2.5 and becomes 2, while 87 passes as 0.87. Weights are held between 1 and 1000.
// Style 1 is italic; 0 and 2 are both upright.
TEST(FaceSelection, QueriesClampTheStyleValues) {
    const struct {
        std::uint16_t weight, width;
        std::uint8_t style;
        QueryAttributes query;
    } cases[] = {
        {0, 100, 0, {1.0f, FaceStyle::upright, 1}},
        {1200, 100, 0, {1.0f, FaceStyle::upright, 1000}},
        {400, 30, 0, {0.5f, FaceStyle::upright, 400}},
        {400, 250, 1, {2.0f, FaceStyle::italic, 400}},
        {700, 87, 2, {0.87f, FaceStyle::upright, 700}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(query_attributes(c.weight, c.width, c.style), c.query)
            << c.weight << "/" << c.width;
}

TEST(FaceSelection, NamesTheCollectionLacksTakeFontconfigsSubstitute) {
    TextContext context(test::system_collection());
    for (const char* name : {"Georgia", "Helvetica Neue", "Menlo", "Helvetica", "Times", "Courier",
                             "No Such Family 7f3a"}) {
        // A name that is installed needs no substitute, so it is passed over and the test holds
        // whatever fonts a machine has.
        if (context.collection().find_family(name)) continue;
        const SharedFontFace face = select(context, name);
        ASSERT_TRUE(face) << name;
        EXPECT_EQ(face->family_name, test::fc_match(name, "%{family[0]}")) << name;
    }
    // fontconfig's list for the math family meets "math" first.
    if (!context.collection().find_family("STIX Two Math")) {
        const auto math = context.collection().generic_families(GenericFamily::math);
        // front() below needs at least one family.
        ASSERT_FALSE(math.empty());
        const SharedFontFace face = select(context, "STIX Two Math");
        ASSERT_TRUE(face);
        EXPECT_EQ(face->family_name, context.collection().family(math.front()).name);
    }
    // Lower case finds the family itself.
    const SharedFontFace lower = select(context, "liberation serif");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->family_name, "Liberation Serif");
}

TEST(FaceSelection, StylesPickTheFacesFontconfigPicks) {
    TextContext context(test::system_collection());
    // DejaVu Sans calls its slanted faces oblique, so an italic request is matched with
    // fontconfig's oblique pattern. Width 87 is near enough to pick the condensed face.
    const struct {
        const char* name;
        std::uint16_t weight, width;
        std::uint8_t style;
        const char* pattern;
    } cases[] = {
        {"regular", 400, 100, 0, "DejaVu Sans"},
        {"bold", 700, 100, 0, "DejaVu Sans:bold"},
        {"width 87", 400, 87, 0, "DejaVu Sans:condensed"},
        {"italic", 400, 100, 1, "DejaVu Sans:oblique"},
        {"bold italic", 700, 100, 1, "DejaVu Sans:bold:oblique"},
    };
    for (const auto& c : cases) {
        const SharedFontFace face = select(context, "DejaVu Sans", c.weight, c.width, c.style);
        ASSERT_TRUE(face) << c.name;
        const FamilyFace* registered = test::registered_face(context.collection(), *face);
        ASSERT_TRUE(registered);
        // These faces share a family, so the file path is what tells them apart.
        EXPECT_EQ(registered->path, test::fc_match(c.pattern, "%{file}")) << c.name;
        EXPECT_FALSE(face->embolden || face->has_skew) << c.name;
    }
}

TEST(FaceSelection, MissingBoldAndItalicAreSynthesised) {
    TextContext context(test::FixtureFonts::get().collection());
    // Synthetic bold begins somewhere above 500 and no later than 600. Weight and slant are
    // handled separately, so 900 with style 1 gets both.
    const struct {
        std::uint16_t weight;
        std::uint8_t style;
        bool embolden;
        bool skew;
    } cases[] = {{400, 0, false, false},
                 {500, 0, false, false},
                 {600, 0, true, false},
                 {900, 1, true, true},
                 {400, 1, false, true}};
    for (const auto& c : cases) {
        const SharedFontFace face = select(context, "Lumora Test Typo", c.weight, 100, c.style);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->embolden, c.embolden) << c.weight;
        EXPECT_EQ(face->has_skew, c.skew) << c.weight;
        // The angle is -12 when a slant is added and 0 otherwise.
        EXPECT_EQ(face->skew_angle, c.skew ? -12.0f : 0.0f) << c.weight;
    }
}

TEST(FaceSelection, NoFaceAnywhereIsCachedAsNone) {
    base::test::ScratchDir scratch;
    // The only font directory named is one that is never created, so the scan finds no faces and
    // fontconfig has no substitute to offer.
    base::test::write_file(scratch / "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                                       (scratch / "none").string() +
                                                       "</dir></fontconfig>\n");
    TextContext context(FontCollection::scan({scratch / "fonts.conf", std::nullopt}));
    EXPECT_FALSE(select(context, "Helvetica"));
    EXPECT_FALSE(select(context, "Helvetica"));
    // The first call stores the null result and the second finds it: one entry, one hit.
    EXPECT_EQ(context.face_cache().entries, 1u);
    EXPECT_EQ(context.face_cache().hits, 1u);
}

}  // namespace
}  // namespace text
