/*
 * Checks the named text styles by value, on an element and in a drawn scene, then the text
 * measuring functions against HarfBuzz. The style tests read what apply_type_style leaves on a div
 * and the glyph runs a window draws from nested ones. The width tests share a blank window and a
 * reference got by running fc-match and hb-shape, so both commands must be installed.
 */
#include "ui/theme/type_style.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "base/testing/command_run.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "ui/theme/text_width.hpp"

namespace ui {
namespace {

namespace pui = platform::ui;

TEST(TypeStyles, TheTwelveConstants) {
    const struct {
        TypeStyle style;
        TypeStyle want;
    } cases[] = {
        {CAPTION, {12, 16, 400, false}},      {CAPTION_STRONG, {12, 16, 600, false}},
        {BODY, {13, 18, 400, false}},         {BODY_MEDIUM, {13, 18, 500, false}},
        {CODE, {13, 18, 500, true}},          {BODY_STRONG, {13, 18, 600, false}},
        {BODY_LARGE, {14, 20, 400, false}},   {LABEL_STRONG, {14, 19, 600, false}},
        {SUBHEADING, {15, 20, 600, false}},   {HEADING, {18, 24, 600, false}},
        {TITLE, {22, 28, 650, false}},        {DISPLAY, {30, 36, 700, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.style, c.want) << c.want.size << "/" << c.want.weight;
}

// The family is written only for a mono style. CODE replaces Serif with Menlo; BODY then brings
// the weight from 500 to 400 but has no family to put back, so Menlo stays.
TEST(TypeStyles, ALaterStyleKeepsTheMonoFamilyAndReplacesTheRest) {
    auto element = apply_type_style(apply_type_style(pui::div().font_family("Serif"), CODE), BODY);
    const pui::TextStyleRefinement& text = element.style().text;
    EXPECT_EQ(text.family, "Menlo");
    EXPECT_EQ(text.size, pui::px(13));
    EXPECT_EQ(text.line_height, pui::px(18));
    EXPECT_EQ(text.weight, 400);
    // Colour and wrapping are no part of a type style, so they stay unset here and the white set
    // below survives HEADING.
    EXPECT_FALSE(text.color);
    EXPECT_FALSE(text.nowrap);
    auto plain = apply_type_style(pui::div().font_family("Serif").text_color(pui::white()), HEADING);
    EXPECT_EQ(plain.style().text.family, "Serif");
    EXPECT_EQ(plain.style().text.color, pui::white());
    EXPECT_EQ(plain.style().text.weight, 600);
}

struct Styled {
    pui::AnyElement render(pui::Window&, pui::Context<Styled>&) {
        return apply_type_style(pui::div().size_full(), CAPTION_STRONG)
            .child(pui::div().child("inherits"))
            .child(apply_type_style(pui::div(), DISPLAY).child("own"));
    }
};

// The first child sets nothing, so its run takes 12/16/600 from the root; the second overrides all
// three with 30/36/700.
TEST(TypeStyles, ChildrenInheritTheStyleUnlessTheySetTheirOwn) {
    pui::TestApp test;
    pui::WindowOptions options;
    options.size = {300, 120};
    pui::TestWindow window = pui::open_test_window<Styled>(test, options, [](pui::Window&, pui::App& a) {
        return a.new_entity<Styled>([](pui::Context<Styled>&) { return Styled{}; });
    });
    window.draw();
    auto runs = window.scene().all<pui::GlyphRun>();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->style.size, 12);
    EXPECT_EQ(runs[0]->style.line_height, 16);
    EXPECT_EQ(runs[0]->style.weight, 600);
    EXPECT_EQ(runs[1]->style.size, 30);
    EXPECT_EQ(runs[1]->style.line_height, 36);
    EXPECT_EQ(runs[1]->style.weight, 700);
}

struct Blank {
    pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div(); }
};

pui::TestWindow open_blank(pui::TestApp& test) {
    pui::WindowOptions options;
    options.size = {200, 100};
    pui::TestWindow window = pui::open_test_window<Blank>(test, options, [](pui::Window&, pui::App& a) {
        return a.new_entity<Blank>([](pui::Context<Blank>&) { return Blank{}; });
    });
    window.draw();
    return window;
}

// The advance width hb-shape gives text in the face fontconfig picks for pattern, at size px.
double hb_shape_width(const std::string& pattern, const std::string& text, double size) {
    // EXPECT rather than ASSERT, as ASSERT needs a function returning void. The quotes keep the
    // shell from acting on the ampersand in "Effects & Titles"; pattern and text must hold no
    // single quote.
    const auto file = base::test::run_command("fc-match -f '%{file}' '" + pattern + "'");
    EXPECT_EQ(file.status, 0);
    // hb-shape prints whole numbers, so shaping at 2^20 units per em makes their rounding
    // negligible: an advance of 524288 is half an em, 6.5 px at size 13.
    constexpr double scale = 1 << 20;
    const auto full = base::test::run_command(
        "hb-shape --font-size=" + std::to_string(int(scale)) + " --no-glyph-names --no-clusters '" +
        file.output + "' '" + text + "'");
    EXPECT_EQ(full.status, 0) << full.output;
    double sum = 0;
    const std::regex advance(R"(\+(-?\d+))");
    for (auto it = std::sregex_iterator(full.output.begin(), full.output.end(), advance);
         it != std::sregex_iterator(); ++it)
        sum += std::stod((*it)[1]);
    return sum / scale * size;
}

TEST(TextWidth, EmptyTextIsThePaddingAndOnePixel) {
    pui::TestApp test;
    pui::TestWindow window = open_blank(test);
    // 0 rounded up, plus 1, plus 10 on each side gives 21.
    EXPECT_EQ(measure_text_width("", window.window(), 13, 500, 10), 21);
    EXPECT_EQ(measure_text_width("", window.window(), 13, 600, 0), 1);
    EXPECT_EQ(measure_mono_width("", window.window()), 0);
    EXPECT_EQ(measure_ui_text_width("", window.window()), 0);
}

TEST(TextWidth, LatinTextsMeasureAsHarfBuzzShapesThem) {
    pui::TestApp test;
    pui::TestWindow window = open_blank(test);
    for (const std::string text : {"Hello World", "Timeline", "Effects & Titles", "Vávra, Žofie"}) {
        SCOPED_TRACE(text);
        // The text system keeps each advance in 1/64 px.
        const double slack = double(text.size()) / 64;
        // fontconfig has its own weight scale, where 80 is regular, the 400 passed to
        // measure_text_width.
        const double inter = hb_shape_width("Inter:weight=80", text, 13);
        for (float padding : {0.f, 10.f}) {
            const float width = measure_text_width(text, window.window(), 13, 400, padding);
            // With a reference of 70.3 and a slack of 11/64, both bounds round up to 71, so only
            // 72 passes without padding and 92 with 10. A reference close to a whole number lets
            // two neighbouring widths pass.
            EXPECT_GE(width, std::ceil(inter - slack) + 1 + 2 * padding);
            EXPECT_LE(width, std::ceil(inter + slack) + 1 + 2 * padding);
            EXPECT_EQ(width, std::ceil(width));
        }
        // These two are neither padded nor rounded up, so they are compared directly, at 12 px.
        EXPECT_NEAR(measure_ui_text_width(text, window.window()),
                    hb_shape_width("Inter:weight=80", text, 12), slack);
        EXPECT_NEAR(measure_mono_width(text, window.window()),
                    hb_shape_width("monospace", text, 12), slack);
        // Heavier is wider.
        EXPECT_GT(measure_text_width(text, window.window(), 13, 700, 0),
                  measure_text_width(text, window.window(), 13, 400, 0) - 1);
    }
}

}  // namespace
}  // namespace ui
