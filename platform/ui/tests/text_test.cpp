// The text system: fonts, shaping widths, wrapping, shortening and the cache.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QProcess>

#include "shaped_line.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::open_tree;

TextStyle style(float size, float weight = 400, std::string family = "") {
    TextStyle s;
    s.size = size;
    s.line_height = size + 4;
    s.weight = weight;
    s.family = std::move(family);
    return s;
}

class TextSystemTest : public ::testing::Test {
protected:
    // Must stay declared before `text`: members are constructed in declaration order and destroyed
    // in reverse, so the application exists for the text system's whole life.
    TestApp app;  // makes the Qt application that shaping needs
    TextSystem text;
};

TEST_F(TextSystemTest, FamiliesAndWeightsResolve) {
    // Four i's are as wide as four W's only in a fixed-pitch face. The next line expects the
    // opposite without a family, so the pair shows that the family name reaches shaping.
    EXPECT_FLOAT_EQ(text.line_width("iiii", style(13, 400, "Menlo")), text.line_width("WWWW", style(13, 400, "Menlo")));
    EXPECT_LT(text.line_width("iiii", style(13)), text.line_width("WWWW", style(13)));
    EXPECT_GT(text.line_width("Weighted words", style(13, 650)), text.line_width("Weighted words", style(13, 400)));
    // Twice the size should give about twice the width; 1.8 leaves room for advances that do not
    // scale exactly.
    EXPECT_GT(text.line_width("Sized", style(26)), 1.8f * text.line_width("Sized", style(13)));
    // Symbols missing from the main family come from a fallback font.
    auto symbols = text.layout("\u2318\u2325\u21e7\u21a9\u232b\u2713", style(13), std::nullopt);
    ASSERT_EQ(symbols->lines.size(), 1u);
    // Six symbols at an average of more than 4 each, so a layout that dropped them or gave them no
    // width fails.
    EXPECT_GT(symbols->width, 6 * 4.f);
}

// The interface face is Inter, with a face of its own for each weight the kit uses; fontconfig
// names weights on its own scale (medium 100, semibold 180, bold 200), hence the names here.
TEST_F(TextSystemTest, TheInterfaceFaceIsInterInEveryWeight) {
    const struct {
        float weight;
        const char* fontconfig_name;
        const char* style;
    } rows[] = {{400, "regular", "Regular"}, {500, "medium", "Medium"}, {600, "semibold", "Semi Bold"},
                {700, "bold", "Bold"}};
    for (const auto& row : rows) {
        QProcess fc_match;
        // fc-match prints the nearest font it has even when the one asked for is absent, so the
        // family is printed and compared as well as the style. The [0] takes the first of a font's
        // names; weight 600 should print "Inter|Semi Bold".
        fc_match.start("fc-match", {"-f", "%{family[0]}|%{style[0]}", QString("Inter:") + row.fontconfig_name});
        // Also false when the program cannot be started, so a machine without fc-match stops here
        // instead of comparing empty output.
        ASSERT_TRUE(fc_match.waitForFinished(10000));
        EXPECT_EQ(fc_match.readAllStandardOutput().toStdString(), std::string("Inter|") + row.style);
        // QFontInfo describes the font Qt really picked, not the one requested, so a silent
        // substitution shows up here.
        const QFontInfo face(qt_font(style(13, row.weight)));
        EXPECT_EQ(face.family().toStdString(), "Inter") << row.weight;
        EXPECT_EQ(face.styleName().toStdString(), row.style) << row.weight;
    }
}

TEST_F(TextSystemTest, WrapsShortensAndBreaksLines) {
    const TextStyle s = style(12);
    auto wrapped = text.layout("one two three four five six seven eight", s, 60.f);
    ASSERT_GT(wrapped->lines.size(), 2u);
    // Each line may pass the limit of 60 by half a unit, which absorbs rounding in the measured
    // widths.
    for (const TextLine& line : wrapped->lines) EXPECT_LE(line.width, 60.5f) << line.text;
    EXPECT_FLOAT_EQ(wrapped->height(), 16.f * float(wrapped->lines.size()));
    // A newline breaks the line even when no width is given to wrap at.
    EXPECT_EQ(text.layout("first\nsecond", s, std::nullopt)->lines.size(), 2u);

    TextStyle one_line = s;
    one_line.nowrap = true;
    one_line.ellipsis = true;
    auto shortened = text.layout("A label that does not fit", one_line, 70.f);
    ASSERT_EQ(shortened->lines.size(), 1u);
    EXPECT_TRUE(shortened->lines[0].text.ends_with("\u2026"));
    EXPECT_LE(shortened->width, 70.5f);
    // With no room for any of the label, the ellipsis still stands alone; the line does not become
    // empty.
    EXPECT_EQ(text.layout("A label that does not fit", one_line, 2.f)->lines[0].text, "\u2026");
    EXPECT_EQ(text.layout("Fits", one_line, 70.f)->lines[0].text, "Fits");
    // The narrowest width without breaking inside a word is that of the widest word, here the
    // middle one.
    EXPECT_FLOAT_EQ(text.min_content_width("aa wwwwww bb", s), text.line_width("wwwwww", s));
}

TEST_F(TextSystemTest, MeasuredWidthIsThePaintedWidth) {
    TestWindow window = open_tree(app, {400, 100}, [](Window&, App&) {
        // In a row the child takes the width of its content, not the window's 400, so its box
        // shows what layout measured.
        return div().flex_row().child(div().id("t").text_size(15).font_weight(500).child("Measured like it paints"));
    });
    auto runs = window.scene().all<GlyphRun>();
    ASSERT_EQ(runs.size(), 1u);
    // Index 2 of the bounds is the width from layout; the run's width comes from painting. A
    // difference would mean that the two shaped the text with different styles.
    EXPECT_FLOAT_EQ(testing::bounds_of(window, "t")[2], runs[0]->line.width);
    EXPECT_FLOAT_EQ(runs[0]->style.size, 15);
    EXPECT_FLOAT_EQ(runs[0]->style.weight, 500);
}

TEST_F(TextSystemTest, AlignedLinesSitInTheirBox) {
    TestWindow window = open_tree(app, {400, 200}, [](Window&, App&) {
        return div().w(px(200)).text_size(12).line_height(16)
            .child(div().id("centre").text_center().child("Centred"))
            .child(div().id("wrapped").w(px(90)).text_center().child("centred words wrapping here"));
    });
    auto runs = window.scene().all<GlyphRun>();
    // One run for the single line and at least two for the wrapped text; otherwise the loop below
    // would not test wrapping.
    ASSERT_GE(runs.size(), 3u);
    EXPECT_FLOAT_EQ(runs[0]->origin.x, (200 - runs[0]->line.width) / 2);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_FLOAT_EQ(runs[i]->origin.x, (90 - runs[i]->line.width) / 2) << runs[i]->line.text;
    }
}

TEST_F(TextSystemTest, StaticFramesHitTheShapingCache) {
    TestWindow window = open_tree(app, {400, 300}, [](Window&, App&) {
        std::vector<AnyElement> rows;
        // Every row has a different text, so no row can hit on an entry made for another.
        for (int i = 0; i < 20; ++i) rows.push_back(div().w(px(120)).child("Row text number " + std::to_string(i)));
        return div().flex_col().children(std::move(rows));
    });
    TextSystem& system = window.window().text_system();
    // open_tree has already drawn once and filled the cache. Taking the counts here leaves that
    // frame's misses out of the ratio.
    const auto hits = system.cache_hits(), misses = system.cache_misses();
    window.draw();
    const double new_hits = double(system.cache_hits() - hits), new_misses = double(system.cache_misses() - misses);
    // The comparison is strict: with 20 lookups a single miss gives exactly 0.95 and fails. A
    // frame without lookups gives 0 / 0, which is NaN and fails too.
    EXPECT_GT(new_hits / (new_hits + new_misses), 0.95);
}

// Shortened clip labels follow a rename and a narrower box from one frame to the next, and each
// label asks the text system once a frame: its layout's measurements and its painting share
// one answer.
TEST_F(TextSystemTest, ShortenedLabelsFollowTheirTextAndAskOnceAFrame) {
    struct Label {
        std::string name;
        float width;
    };
    std::vector<Label> labels{{"Interview take one.mov", 60}, {"B-roll.mov", 200}, {"Drone shot at dusk.mov", 90}};
    // The builder holds `labels` by reference, so edits made between frames show at the next draw.
    // The vector is declared before the window and so outlives it.
    TestWindow window = open_tree(app, {400, 300}, [&labels](Window&, App&) {
        std::vector<AnyElement> boxes;
        for (const Label& l : labels)
            boxes.push_back(div().absolute().left(px(0)).top(px(0)).w(px(l.width)).px(4).truncate().child(l.name));
        return div().relative_position().size_full().text_size(12).line_height(16).children(std::move(boxes));
    });
    TextSystem& system = window.window().text_system();
    // Lists the painted texts in paint order, which is the order of `labels`. The boxes all lie at
    // the same place, so the index is what tells them apart.
    const auto shown = [&] {
        std::vector<std::string> texts;
        for (const GlyphRun* run : window.scene().all<GlyphRun>()) texts.push_back(run->line.text);
        return texts;
    };
    const std::vector<std::string> before = shown();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[1], "B-roll.mov");
    EXPECT_TRUE(before[0].ends_with("\u2026")) << before[0];

    // Label 1 gets a longer name and a narrower box, label 2 a box wide enough for its full name,
    // and label 0 stays as a control whose text must not change.
    labels[1] = {"B-roll, renamed at length.mov", 80};
    labels[2].width = 200;
    // Hits and misses together count the lookups whatever their outcome, so the sum must grow by
    // one for each label: 3 in this frame.
    const auto asked = system.cache_hits() + system.cache_misses();
    window.draw();
    EXPECT_EQ(system.cache_hits() + system.cache_misses() - asked, labels.size());
    const std::vector<std::string> after = shown();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_TRUE(after[1].starts_with("B-roll") && after[1].ends_with("\u2026")) << after[1];
    EXPECT_EQ(after[2], "Drone shot at dusk.mov");
}

// Each part of a request keys its own entry: asked in any order and again, a cached system
// answers as a fresh one does for that request alone.
TEST_F(TextSystemTest, TheCacheKeepsEveryPartOfARequestApart) {
    struct Request {
        std::string text;
        TextStyle style;
        std::optional<float> width;
    };
    TextStyle nowrap = style(13);
    nowrap.nowrap = true;
    TextStyle shortened = nowrap;
    shortened.ellipsis = true;
    TextStyle taller = style(13);
    taller.line_height = 30;
    const std::string words = "Music gets quieter when someone talks";
    // Most rows differ from the plain words at size 13 and width 80 in one respect, so a key that
    // left that part out would return another row's answer. Size 12 also brings its own line
    // height of 16. Empty text and width 0 are the edge cases, and no width at all must stay
    // distinct from width 0.
    const std::vector<Request> requests = {
        {words, style(13), std::nullopt},  {words, style(13), 80.f},      {words, style(13), 120.f},
        {words, style(12), 80.f},          {words, style(13, 600), 80.f}, {words, style(13, 400, "Menlo"), 80.f},
        {words, nowrap, 80.f},             {words, shortened, 80.f},      {words, taller, 80.f},
        {"Music", style(13), 80.f},        {"", style(13), 80.f},         {words, style(13), 0.f},
    };
    // Compares exactly, with no tolerance, since both sides shape the same request. The line
    // counts are compared first, which keeps the index into `b` in range.
    auto same = [](const WrappedText& a, const WrappedText& b) {
        if (a.width != b.width || a.line_height != b.line_height || a.lines.size() != b.lines.size()) return false;
        for (std::size_t i = 0; i < a.lines.size(); ++i)
            if (a.lines[i].text != b.lines[i].text || a.lines[i].width != b.lines[i].width) return false;
        return true;
    };
    // Declared outside the loop so that, after it, they hold the counts from the start of the
    // second pass.
    std::uint64_t hits = 0, misses = 0;
    for (int pass = 0; pass < 2; ++pass) {
        hits = text.cache_hits();
        misses = text.cache_misses();
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // The second pass runs backwards, from request 11 to request 0, so answers cannot
            // depend on the order of asking.
            const Request& r = requests[pass == 0 ? i : requests.size() - 1 - i];
            // A new system for each request has no entries from the others, which makes it the
            // reference answer.
            TextSystem fresh;
            EXPECT_TRUE(same(*text.layout(r.text, r.style, r.width), *fresh.layout(r.text, r.style, r.width)))
                << r.text << " at " << r.width.value_or(-1);
            EXPECT_EQ(text.min_content_width(r.text, r.style), fresh.min_content_width(r.text, r.style)) << r.text;
        }
    }
    // The second pass found every entry the first made.
    EXPECT_EQ(text.cache_misses(), misses);
    // Each request makes two lookups, one in layout and one in min_content_width, so 12 requests
    // give 24 hits.
    EXPECT_EQ(text.cache_hits() - hits, 2 * requests.size());
}

}  // namespace
}  // namespace platform::ui
