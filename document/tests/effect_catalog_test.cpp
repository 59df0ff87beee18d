/*
 * Checks the effect catalogue row by row against a table written out by hand, so a change to an
 * effect's wording, icon, range or default has to be made here too. The rows come from two tables,
 * the listed effects and the colour rows, which several tests join in that order. Each definition
 * is flattened to text by the helpers at the top, so that one string comparison covers its whole
 * parameter list. The other tests cover lookup by identifier, unique identifiers, texts in each
 * interface language and icons that really draw something. Only the language test changes shared
 * state, and it puts the former language back.
 */
#include "document/effect_catalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "document/effect_texts.hpp"
#include "platform/kit/assets.hpp"
#include "platform/ui/svg_raster.hpp"
#include "ui/testing/catalog_check.hpp"

namespace document {
namespace {

// Asks for English by name instead of going through the current interface language, so the
// expected table holds whatever language is set when the test runs. The copy into a string lets
// callers join the result with +.
std::string english(EffectText key) {
    return std::string(effect_texts.text(key, ui::UiLanguage::en));
}

// Default stream formatting drops trailing zeros, so 100.0 becomes "100" and -720.0 becomes
// "-720", which keeps the expected table short. It also stops at six significant digits: two
// limits that differ only beyond that would print alike and compare equal.
std::string format_number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// "name|label|unit|min|max|default" per definition, joined by "; ".
std::string params_text(const EffectDef& row) {
    // Stays empty for a row without parameters, which is what the expected table holds for
    // "mirror" and "invert". The emptiness test below also keeps the separator from appearing
    // before the first definition.
    std::string text;
    for (const ParamDef& p : row.params) {
        if (!text.empty()) text += "; ";
        // The order of the fields is fixed by the expected strings: the angle of "blur.motion",
        // with limits 0 and 360 and default 0, becomes "angle|Angle|°|0|360|0". Changing the order
        // or a separator here means rewriting every parameter string in the table.
        text += std::string(p.name) + "|" + english(p.label_text) + "|" + std::string(p.unit) +
                "|" + format_number(p.min) + "|" + format_number(p.max) + "|" +
                format_number(p.default_value);
    }
    return text;
}

// One expected catalogue row, with texts as they read in English. The parameters are held as the
// single string that params_text builds, so a mismatch prints the whole list and shows which
// definition moved or changed.
struct RowCase {
    const char* id;
    const char* name;
    // The numeric value of the row's EffectCategory. Reordering the enumerators therefore fails
    // the test even when each row still names the same category.
    int category;
    bool featured;
    const char* icon;
    const char* also_known_as;
    const char* params;
};

// The cases stand in catalogue order and are matched by position, not by identifier. A row
// inserted in the middle needs its case at the same place, or each later row is compared with its
// neighbour's case.
TEST(EffectCatalog, RowsInOrderWithTheirFieldsAndParameters) {
    const RowCase cases[]{
        {"blur.gaussian", "Blur", 0, true, "icons/droplet.svg", "Gaussian Blur",
         "strength|Strength||0|100|10"},
        {"blur.motion", "Motion streaks", 0, false, "icons/wind.svg", "Directional Blur",
         "strength|Strength||0|100|20; angle|Angle|°|0|360|0"},
        {"blur.area", "Hide an area", 0, true, "icons/scan-face.svg", "Mosaic mask",
         "x|Left to right|%|0|100|50; y|Top to bottom|%|0|100|40; width|Width|%|1|100|20; "
         "height|Height|%|1|100|25; pixel|Pixel size||4|80|24"},
        {"sharpen", "Sharpen", 0, false, "icons/focus.svg", "Unsharp Mask",
         "amount|Strength||0|200|60"},
        {"black_white", "Black and white", 1, true, "icons/contrast.svg", "Black & White", ""},
        {"sepia", "Old photo", 1, false, "icons/coffee.svg", "Sepia",
         "strength|Strength||0|100|80"},
        {"colorize", "Tint", 1, false, "icons/palette.svg", "Tint",
         "hue|Colour|°|0|360|30; strength|Strength||0|100|50"},
        {"brightness", "Brightness and contrast", 1, false, "icons/sun.svg",
         "Brightness & Contrast",
         "brightness|Brightness||-100|100|0; contrast|Contrast||-100|100|0"},
        {"invert", "Negative", 1, false, "icons/blend.svg", "Invert", ""},
        {"posterize", "Fewer tones", 2, false, "icons/layers.svg", "Posterize",
         "steps|Colours||2|32|6"},
        {"mosaic", "Mosaic", 2, false, "icons/layout-grid.svg", "Mosaic", "size|Size||2|120|24"},
        {"glow", "Glow", 4, false, "icons/sun-dim.svg", "Glow",
         "strength|Strength||0|100|40; radius|Reach||1|60|12"},
        {"edges", "Pencil sketch", 2, false, "icons/pen-line.svg", "Find Edges",
         "strength|Strength||0|20|5"},
        {"noise", "Film grain", 2, false, "icons/film.svg", "Noise", "strength|Strength||0|100|20"},
        {"shadow", "Shadow", 4, false, "icons/square.svg", "Drop Shadow",
         "distance|Distance||0|100|10; softness|Soft edge||0|50|8; opacity|Opacity|%|0|100|60"},
        {"twirl", "Swirl", 3, false, "icons/rotate-cw.svg", "Twirl",
         "angle|Angle|°|-720|720|180; radius|Reach|%|1|100|40"},
        {"bulge", "Bulge", 3, false, "icons/circle.svg", "Bulge",
         "strength|Strength||-100|100|50; radius|Reach|%|1|100|40"},
        {"mirror", "Mirror", 3, false, "icons/flip-horizontal-2.svg", "Mirror", ""},
        {"green_screen", "Remove green screen", 5, true, "icons/pipette.svg",
         "Ultra Key, Chroma Key",
         "hue|Background colour|°|0|360|120; tolerance|Range|°|1|90|30; softness|Soft "
         "edge|°|0|60|12"},
        {"remove_bg", "Remove background", 5, true, "icons/user-round.svg",
         "Background removal, Roto", "strength|Strength|%|0|100|100"},
        {"luma_key", "Remove dark parts", 5, false, "icons/moon.svg", "Luma Key",
         "threshold|Darkness||0|100|15; softness|Soft edge||0|50|10"},
        {"mask_ellipse", "Oval cut-out", 6, false, "icons/circle-dashed.svg", "Ellipse Mask",
         "x|Left to right|%|0|100|50; y|Top to bottom|%|0|100|50; width|Width|%|1|150|50; "
         "height|Height|%|1|150|50; softness|Soft edge|%|0|50|8; invert|Outside instead||0|1|0"},
        {"vignette", "Dark corners", 6, true, "icons/aperture.svg", "Vignette",
         "strength|Strength||0|100|50"},
        {"letterbox", "Cinema bars", 6, false, "icons/rectangle-horizontal.svg", "Letterbox",
         "height|Bar height|%|0|30|12"},
        {"blur.spin", "Spin blur", 0, false, "icons/rotate-cw.svg", "Radial Blur (Spin)",
         "strength|Strength||0|100|20; x|Left to right|%|0|100|50; y|Top to bottom|%|0|100|50"},
        {"blur.zoom", "Zoom blur", 0, true, "icons/zoom-in.svg", "Radial Blur (Zoom)",
         "strength|Strength||0|100|30; x|Left to right|%|0|100|50; y|Top to bottom|%|0|100|50"},
        {"denoise", "Remove grain", 0, true, "icons/eraser.svg", "Remove Grain, Noise Reduction",
         "strength|Strength||0|100|50"},
        {"photo_filter", "Warm or cool filter", 1, true, "icons/thermometer.svg", "Photo Filter",
         "hue|Colour|°|0|360|30; strength|Strength||0|100|30"},
        {"duotone", "Two colours", 1, false, "icons/swatch-book.svg", "Tint, Duotone",
         "dark_hue|Colour of the dark parts|°|0|360|230; light_hue|Colour of the light "
         "parts|°|0|360|40; strength|Strength||0|100|100"},
        {"wave", "Waves", 3, false, "icons/waves-horizontal.svg", "Wave Warp",
         "height|Height||0|100|20; width|Width||1|100|30; angle|Angle|°|0|360|0; "
         "speed|Speed||0|5|1"},
        {"wobble", "Wobble", 3, false, "icons/flame.svg", "Turbulent Displace",
         "strength|Strength||0|100|20; size|Size||1|100|20; speed|Speed||0|5|1"},
        {"tile", "Repeat", 3, false, "icons/layout-grid.svg", "Motion Tile",
         "copies|Copies across||1|5|2"},
        {"offset", "Slide and wrap", 3, false, "icons/move.svg", "Offset",
         "x|Left to right|%|-50|50|0; y|Top to bottom|%|-50|50|0"},
        {"lens_flare", "Lens flare", 4, true, "icons/sunrise.svg", "Lens Flare",
         "x|Left to right|%|0|100|25; y|Top to bottom|%|0|100|25; "
         "brightness|Brightness|%|0|300|100"},
        {"sparkles", "Sparkles", 4, false, "icons/star.svg", "Particles, CC Particle World",
         "rate|How many||1|200|40; size|Size||1|40|6; hue|Colour|°|0|360|45; x|Left to "
         "right|%|0|100|50; y|Top to bottom|%|0|100|60"},
        {"choke", "Shrink or grow edge", 5, false, "icons/shrink.svg",
         "Simple Choker, Matte Choker", "trim|Trim||-10|10|1"},
        {"wipe.linear", "Hide from one side", 7, false, "icons/blinds.svg", "Linear Wipe",
         "progress|How far|%|0|100|50; angle|Angle|°|0|360|0; softness|Soft edge|%|0|50|5"},
        {"wipe.clock", "Hide like a clock", 7, false, "icons/clock.svg", "Radial Wipe, Clock Wipe",
         "progress|How far|%|0|100|50; angle|Angle|°|0|360|0"},
        {"wipe.blocks", "Hide in blocks", 7, false, "icons/blocks.svg", "Block Dissolve",
         "progress|How far|%|0|100|50; size|Size||1|100|10"},
        {"color.lut", "Colour file", 1, false, "icons/file-input.svg", "LUT, Input LUT",
         "amount|Strength|%|0|100|100"},
        {"color.look", "Look", 1, true, "icons/palette.svg", "Creative Look, LUT",
         "look|Look||0|8|0; amount|Strength|%|0|100|100"},
        {"color.basic", "Light and colour", 1, true, "icons/sliders-horizontal.svg",
         "Basic Correction",
         "exposure|Exposure||-4|4|0; contrast|Contrast||-100|100|0; highlights|Bright "
         "areas||-100|100|0; shadows|Dark areas||-100|100|0; whites|Whites||-100|100|0; "
         "blacks|Blacks||-100|100|0; temperature|Warmth||-100|100|0; tint|Green to "
         "pink||-100|100|0; saturation|Colour strength|%|0|200|100; vibrance|Gentle "
         "colour||-100|100|0; faded|Faded||0|100|0; sharpness|Sharpness||0|100|0; vignette|Dark "
         "corners||0|100|0"},
        {"color.curves", "Curves", 1, false, "icons/spline.svg", "RGB Curves", ""},
    };
    // Pointers to the catalogue's own rows, listed effects first and colour rows after them. The
    // cases follow the same sequence: 39 listed rows, then the four whose identifiers begin with
    // "color.".
    std::vector<const EffectDef*> rows;
    for (const EffectDef& row : EffectDef::listed()) rows.push_back(&row);
    for (const EffectDef& row : EffectDef::colour_rows()) rows.push_back(&row);
    // Has to stop the test on a mismatch, because the loop below uses the same index for both
    // sequences and would read past the end of the cases if the catalogue had more rows.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EffectDef& row = *rows[i];
        const RowCase& c = cases[i];
        // Adds the expected identifier to each failure in this pass of the loop; the single
        // comparisons do not say which row they belong to.
        SCOPED_TRACE(c.id);
        EXPECT_EQ(row.id, c.id);
        EXPECT_EQ(english(row.name_text), c.name);
        EXPECT_EQ(static_cast<int>(row.category), c.category);
        EXPECT_EQ(row.featured, c.featured);
        EXPECT_EQ(row.icon, c.icon);
        EXPECT_EQ(row.also_known_as, c.also_known_as);
        EXPECT_EQ(params_text(row), c.params);
        // The limits must be in order for clamping to make sense, and the round-trip test of the
        // parameters draws random values between them. Equal limits are allowed.
        for (const ParamDef& p : row.params) EXPECT_LE(p.min, p.max) << p.name;
    }
    // Fixes where the first table ends. The joined sequence alone cannot show that: if "color.lut"
    // moved from the head of the colour rows to the end of the listed ones, the order and the
    // total of 43 would stay the same.
    EXPECT_EQ(EffectDef::listed().size(), 39u);
}

// Expected results are addresses inside the two tables, so by_id has to return the catalogue's own
// row; an equal copy would fail. The indices are the first and last places of each table, which
// catches a search that stops one short or skips the colour rows.
TEST(EffectCatalog, LooksRowsUpByTheExactIdentifier) {
    struct Case {
        std::string_view id;
        const EffectDef* expected;
    };
    // The failing identifiers differ from a real one by a capital letter, a space at either end, a
    // missing tail or a trailing null character. For the last, the length 14 is given explicitly:
    // "blur.gaussian" has 13 characters, and a view made from the bare literal would stop before
    // the null and match.
    const Case cases[]{
        {"blur.gaussian", &EffectDef::listed()[0]},
        {"wipe.blocks", &EffectDef::listed()[38]},
        {"color.curves", &EffectDef::colour_rows()[3]},
        {"color.lut", &EffectDef::colour_rows()[0]},
        {"Blur.gaussian", nullptr},
        {"blur.gaussian ", nullptr},
        {" blur.gaussian", nullptr},
        {"", nullptr},
        {"blur", nullptr},
        {std::string_view("blur.gaussian\0", 14), nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(EffectDef::by_id(c.id), c.expected) << c.id;
}

// Both tables share one space of identifiers, since by_id searches the two of them. A duplicate
// across the tables would leave one of the rows out of reach, so they are checked together.
TEST(EffectCatalog, IdentifiersAreUnique) {
    std::vector<std::string_view> ids;
    for (const EffectDef& row : EffectDef::listed()) ids.push_back(row.id);
    for (const EffectDef& row : EffectDef::colour_rows()) ids.push_back(row.id);
    // adjacent_find compares neighbours only, so equal identifiers have to be brought side by side
    // first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST(EffectCatalog, TextsFollowTheInterfaceLanguage) {
    const EffectDef& blur = *EffectDef::by_id("blur.gaussian");
    // Entry n belongs to the language with number n, as the loop below uses the language as the
    // index. A new interface language needs an entry at its place in both arrays, or the loop
    // would read past their ends.
    const char* names[]{"Blur",    "Weichzeichnen", "Flou",     "Desenfoque",
                        "Elmosás", "Rozmazanie",    "Estompare"};
    const char* labels[]{"Strength", "Stärke", "Intensité",  "Intensidad",
                         "Erősség",  "Sila",   "Intensitate"};
    // The interface language outlives the test, so it is kept here and set again at the end. The
    // checks in between are EXPECT ones, which carry on after a mismatch, so a wrong text does not
    // keep the last line from running.
    const ui::UiLanguage before = ui::ui_language();
    for (std::uint8_t language = 0; language < ui::language_count; ++language) {
        ui::set_ui_language(language);
        EXPECT_EQ(blur.name(), names[language]);
        EXPECT_EQ(blur.params[0].label(), labels[language]);
    }
    // The loop leaves the last language set, and the sentences below are compared in English.
    ui::set_ui_language(ui::UiLanguage::en);
    EXPECT_EQ(category_title(EffectCategory::CutOut), "Cut out a background");
    EXPECT_EQ(category_title(EffectCategory::RevealAndHide), "Reveal and hide");
    EXPECT_EQ(EffectDef::by_id("remove_bg")->description(),
              "Keeps the people in the clip and makes everything else see-through. Runs on "
              "this computer.");
    EXPECT_EQ(EffectDef::by_id("color.basic")->description(),
              "Fix how bright, warm and colourful the clip looks. Also called basic correction.");
    ui::set_ui_language(before);
}

TEST(EffectCatalog, EveryTextHasItsSevenLanguages) {
    EXPECT_TRUE(ui::testing::catalog_is_complete(effect_texts.data()));
}

// The browser shows the listed rows with their group titles; a clip's controls show the names of
// its effects and colour rows as section titles over the parameters' labels.
TEST(EffectCatalog, NoTwoTextsOfOneScreenReadAlike) {
    using enum EffectText;
    using ui::testing::keys;
    const ui::testing::CatalogScreen screens[] = {
        {"effects browser",
         {keys(blur_gaussian_name, wipe_blocks_description),
          keys(group_blur_and_sharpen, group_reveal_and_hide)}},
        {"a clip's controls", {keys(blur_gaussian_name, color_lut_description),
                               keys(label_strength, label_look)}},
    };
    EXPECT_TRUE(ui::testing::screens_read_apart(effect_texts.data(), screens));
}

// Covers three ways an icon can fail: the path is not among the assets, the SVG cannot be
// rasterized, or it rasterizes to a fully transparent picture. A failed ASSERT ends the test at
// that row, so icons after it are not tried in that run.
TEST(EffectCatalog, EveryIconIsCarriedByTheKitAndDraws) {
    const auto assets = platform::kit::asset_source();
    std::vector<const EffectDef*> rows;
    for (const EffectDef& row : EffectDef::listed()) rows.push_back(&row);
    for (const EffectDef& row : EffectDef::colour_rows()) rows.push_back(&row);
    for (const EffectDef* row : rows) {
        SCOPED_TRACE(row->icon);
        const auto loaded = assets->load(row->icon);
        // Two levels are checked because two are dereferenced below: the load itself must have
        // worked, and what it returned must hold the bytes.
        ASSERT_TRUE(loaded && *loaded);
        const auto& bytes = **loaded;
        const auto image =
            platform::ui::rasterize_svg(std::span<const std::uint8_t>(bytes), 24, 24);
        ASSERT_TRUE(image.has_value()) << image.error();
        const auto& bgra = (*image)->bgra();
        bool drawn = false;
        // Looks at alpha alone, the fourth byte of each BGRA pixel, hence the start at 3 and the
        // step of 4. The colour bytes would not do: a black icon has zeros there although it is
        // drawn. One pixel that is not fully transparent is enough.
        for (std::size_t i = 3; i < bgra.size(); i += 4) drawn = drawn || bgra[i] != 0;
        EXPECT_TRUE(drawn);
    }
}

}  // namespace
}  // namespace document
