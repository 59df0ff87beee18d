/*
 * Checks how a TitleSpec is read from a JSON object, brought into its allowed ranges and written
 * back. Two readers are compared: the plain one falls back to the default title on a single
 * mistyped value, while the repairing one resets only that key. Numbers out of range are not type
 * errors and are clamped instead. Several tests compare the written text, which covers values, key
 * order and number form at once.
 */
#include "document/title_spec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "test_json.hpp"

namespace document {
namespace {

// The text must hold a JSON object, since the pointer from as_object is dereferenced unchecked.
// The parsed value is a temporary that lives until the end of the return expression, long enough
// for the read.
TitleSpec read(const std::string& text) {
    return read_title_spec(*json(text).as_object());
}

std::string written(const TitleSpec& t) {
    return base::write_json(base::JsonValue(write_title_spec(t)));
}

// Colours are held as float and written as double, which is why the box opacity of 0.6 appears as
// 0.6000000238418579. There is no template key, because an empty template is not written.
const std::string default_written =
    R"({"text":"","font":"Helvetica Neue","size":96.0,"bold":true,"italic":false,"color":[1.0,1.0,1.0,1.0],)"
    R"("align":"center","tracking":0.0,"x":0.5,"y":0.5,"shadow":true,"outline":0.0,"outline_color":[0.0,0.0,0.0,1.0],)"
    R"("boxed":false,"box_color":[0.0,0.0,0.0,0.6000000238418579],"enter":"fade","exit":"fade","motion_seconds":0.5,)"
    R"("roll":false})";

TEST(TitleSpec, EmptyObjectIsTheDefaultAndWritesNineteenKeys) {
    const TitleSpec t = read("{}");
    EXPECT_EQ(written(t), default_written);
    EXPECT_EQ(write_title_spec(t).size(), 19u);
    EXPECT_EQ(written(TitleSpec{}), default_written);
    EXPECT_EQ(TitleSpec::default_with_text("Hi").text, "Hi");
}

TEST(TitleSpec, NumbersAreHeldInTheirRanges) {
    struct Case {
        std::string in;
        double TitleSpec::*field;
        double want;
    };
    // The bounds seen here are 4 to 1000 for size, -1 to 2 for x, -500 to 2000 for tracking, and
    // upper limits of 10 for motion_seconds and 50 for outline. Values inside the range, such as
    // size 96, pass unchanged.
    const std::vector<Case> cases = {
        {R"({"size":2000})", &TitleSpec::size, 1000},
        {R"({"size":2})", &TitleSpec::size, 4},
        {R"({"size":96})", &TitleSpec::size, 96},
        {R"({"x":5})", &TitleSpec::x, 2},
        {R"({"x":-3})", &TitleSpec::x, -1},
        {R"({"y":0.25})", &TitleSpec::y, 0.25},
        {R"({"motion_seconds":12})", &TitleSpec::motion_seconds, 10},
        {R"({"outline":60})", &TitleSpec::outline, 50},
        {R"({"tracking":-900})", &TitleSpec::tracking, -500},
        {R"({"tracking":2500.5})", &TitleSpec::tracking, 2000},
    };
    for (const auto& c : cases) EXPECT_EQ(read(c.in).*c.field, c.want) << c.in;
}

TEST(TitleSpec, OneWrongValueMakesTheWholeTitleTheDefault) {
    // The text "Hello" is valid in these inputs and is still lost, as is the unknown key in the
    // last one. Names are case-sensitive, so "Left" is refused, and null does not stand for an
    // absent value.
    const std::vector<std::string> cases = {
        R"({"text":"Hello","size":"big"})",       R"({"text":"Hello","bold":1})",
        R"({"text":"Hello","color":[1,0,0]})",    R"({"text":"Hello","color":[1,0,0,1,1]})",
        R"({"text":"Hello","color":"#ff0000"})",  R"({"text":"Hello","align":"Left"})",
        R"({"text":"Hello","align":{"left":1}})", R"({"text":"Hello","enter":"slide"})",
        R"({"text":"Hello","shadow":null})",      R"({"text":"Hello","x":null,"keep":1})",
    };
    for (const auto& in : cases) EXPECT_EQ(written(read(in)), default_written) << in;
}

// The repairing reader gives each mistyped key its default value and keeps everything else.
TEST(TitleSpec, RepairingGivesOnlyTheMistypedKeyItsDefault) {
    struct Case {
        std::string key, value;
    };
    const std::vector<Case> cases = {
        {"size", R"("big")"},   {"bold", "1"},          {"color", "[1,0,0]"},
        {"color", R"("#f00")"}, {"align", R"("Left")"}, {"align", R"({"left":1})"},
        {"enter", R"("up")"},   {"shadow", "null"},     {"x", "null"},
        {"font", "7"},          {"template", "false"},  {"roll", R"("yes")"},
    };
    // These keys are valid and have to survive next to the broken one, including the unknown key,
    // which is expected among the extras.
    const std::string kept = R"("text":"Hello","italic":true,"y":0.25,"keep":1)";
    for (const auto& c : cases) {
        const std::string in = "{" + kept + R"(,")" + c.key + R"(":)" + c.value + "}";
        const TitleSpec t = read_title_spec_repairing(*json(in).as_object());
        TitleSpec want = TitleSpec::default_with_text("Hello");
        want.italic = true;
        want.y = 0.25;
        want.extras.insert("keep", base::JsonValue::unsigned_integer(1));
        EXPECT_EQ(written(t), written(want)) << in;
    }
    // Repairing does not skip the length limit: with a mistyped size in the same object, 2001
    // characters are still cut to 2000.
    const std::string long_text(2001, 'a');
    const TitleSpec t = read_title_spec_repairing(
        *json(R"({"size":"big","text":")" + long_text + R"("})").as_object());
    EXPECT_EQ(t.text, long_text.substr(0, 2000));
}

TEST(TitleSpec, ColoursAndEnumerationsReadInTheirAcceptedForms) {
    // An enumeration may be a plain string or an object with one key whose value is null; with 1
    // as the value, as in the test of wrong values, it is refused.
    const TitleSpec red = read(R"({"color":[1,0,0,1],"align":{"left":null},"exit":"from_left"})");
    EXPECT_EQ(red.color, (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(red.align, TextAlign::Left);
    EXPECT_EQ(red.exit, TitleMotion::FromLeft);
    // 1.5 and -0.2 are clamped to 1 and 0. -1e40 does not fit a float and is no longer finite, so
    // it gets the channel's default of 1 instead of the lower bound 0.
    const TitleSpec held = read(R"({"color":[1.5,-0.2,-1e40,0.5]})");
    EXPECT_EQ(held.color, (Rgba{1, 0, 1, 0.5f}));
}

TEST(TitleSpec, TextsAreCountedInCharacters) {
    // One character in two bytes. 2000 of them are 4000 bytes and must be kept whole, which a
    // limit counted in bytes would not do.
    const std::string e_acute = "\xC3\xA9";
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        std::string key, value, want;
        std::string TitleSpec::*field;
    };
    // A long text or template is cut, to 2000 and 64 characters, but a font name over 200
    // characters is replaced by the default. A font of spaces alone is also replaced, while
    // leading spaces before a real name are kept.
    const std::vector<Case> cases = {
        {"text", repeat("a", 2001), repeat("a", 2000), &TitleSpec::text},
        {"text", repeat(e_acute, 2000), repeat(e_acute, 2000), &TitleSpec::text},
        {"font", repeat("f", 200), repeat("f", 200), &TitleSpec::font},
        {"font", repeat("f", 201), "Helvetica Neue", &TitleSpec::font},
        {"font", "", "Helvetica Neue", &TitleSpec::font},
        {"font", "   ", "Helvetica Neue", &TitleSpec::font},
        {"font", "  Menlo", "  Menlo", &TitleSpec::font},
        {"template", repeat("t", 65), repeat("t", 64), &TitleSpec::template_name},
    };
    for (const auto& c : cases) {
        base::JsonObject o;
        o.insert(c.key, base::JsonValue(c.value));
        EXPECT_EQ(read_title_spec(o).*c.field, c.want) << c.key << " " << c.value.size();
    }
}

TEST(TitleSpec, UnknownKeysComeBackAfterRollAndAnEmptyTemplateIsNotWritten) {
    const std::string in =
        R"({"Text":"x","text":"Hi","zeta":2.50,"template":"","count":7,"roll":true})";
    const std::string out = written(read(in));
    EXPECT_NE(out.find(R"("text":"Hi")"), std::string::npos);
    EXPECT_EQ(out.find("template"), std::string::npos);
    EXPECT_NE(out.find(R"("roll":true,"Text":"x","zeta":2.5,"count":7})"), std::string::npos)
        << out;
    TitleSpec named;
    named.template_name = "Lower third";
    // A template that is set is written between motion_seconds and roll, not among the unknown
    // keys.
    EXPECT_NE(written(named).find(R"("motion_seconds":0.5,"template":"Lower third","roll":false})"),
              std::string::npos);
}

TEST(TitleSpec, SanitizeReplacesNumbersThatAreNotFinite) {
    TitleSpec t;
    t.size = std::nan("");
    // Infinity becomes the default 0.5 and is not clamped to the upper bound of 2.
    t.x = std::numeric_limits<double>::infinity();
    t.color.g = std::nanf("");
    t.sanitize();
    EXPECT_EQ(t.size, 96);
    EXPECT_EQ(t.x, 0.5);
    EXPECT_EQ(t.color.g, 1.0f);
}

}  // namespace
}  // namespace document
