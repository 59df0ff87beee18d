#include "text/line_items.hpp"

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <iostream>
#include <memory>

#include "base/testing/unicode_break_tests.hpp"
#include "base/utf8.hpp"
#include "font_tools.hpp"
#include "hyphenation_oracles.hpp"

namespace text {
namespace {

// ICU's line iterator, called directly.
std::vector<std::size_t> icu_line_breaks(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> lines(
        icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    UText* utext = utext_openUTF8(nullptr, text.data(), std::int64_t(text.size()), &status);
    lines->setText(utext, status);
    std::vector<std::size_t> breaks;
    for (std::int32_t at = lines->first(); at != icu::BreakIterator::DONE; at = lines->next()) {
        if (at > 0) breaks.push_back(std::size_t(at));
    }
    utext_close(utext);
    return breaks;
}

// The file's opportunities; cases where ICU's own iterator already differs from the file
// (letters of complex context, which ICU splits by dictionary, among them) are listed and
// left out.
TEST(BreakOpportunities, EqualLineBreakTest) {
    std::size_t left_out = 0, compared = 0;
    for (const auto& c : base::test::read_break_tests("auxiliary/LineBreakTest.txt")) {
        std::vector<std::size_t> expected;
        for (std::size_t b : c.boundaries) {
            if (b > 0) expected.push_back(b);
        }
        if (icu_line_breaks(c.text) != expected) {
            std::cout << "left out, ICU differs: line " << c.line << " " << base::quote_text(c.text)
                      << "\n";
            ++left_out;
            continue;
        }
        std::vector<std::size_t> ours;
        for (const BreakOpportunity& b : break_opportunities(c.text, 0)) ours.push_back(b.offset);
        EXPECT_EQ(ours, expected) << "line " << c.line << ": " << base::quote_text(c.text);
        ++compared;
    }
    EXPECT_LT(left_out, compared / 20);
}

TEST(BreakOpportunities, HardLineEndsAreMandatory) {
    const std::string text = "a\nb\u2028c d\r\ne";
    EXPECT_EQ(
        break_opportunities(text, 0),
        (std::vector<BreakOpportunity>{{2, true}, {6, true}, {8, false}, {11, true}, {12, false}}));
    EXPECT_EQ(break_opportunities(text, 6),
              (std::vector<BreakOpportunity>{{8, false}, {11, true}, {12, false}}));
    EXPECT_TRUE(break_opportunities("", 0).empty());
}

TEST(WordHyphenation, EqualsPyphenWithTheLeastMinimums) {
    TextParagraph p;
    p.hyphenate_min_before = 1;
    p.hyphenate_min_after = 1;
    p.hyphenate_min_word = 2;
    const LayoutSettings settings;
    for (const std::string& code : {std::string("en"), std::string("de"), std::string("cs")}) {
        const std::string file = test::dictionary_file(code);
        const test::DirectDictionary direct(file);
        const auto words = test::word_list(code);
        const auto expected =
            test::pyphen_points(file, direct.left_min(), direct.right_min(), words);
        for (std::size_t i = 0; i < words.size() && i < expected.size(); ++i)
            EXPECT_EQ(hyphenation_points(words[i], code + "-XX", p, settings), expected[i])
                << words[i];
    }
}

TEST(WordHyphenation, FollowsTheParagraphsSettings) {
    TextParagraph p;
    HyphenationExceptions exceptions;
    exceptions[{"en", "table"}] = {2, 4};
    LayoutSettings settings;
    settings.exceptions = &exceptions;
    using Points = std::vector<std::uint32_t>;
    const auto points = [&](std::string_view word, std::string_view language) {
        return hyphenation_points(word, language, p, settings);
    };
    EXPECT_EQ(points("aplicare", "ro-RO"), (Points{4, 6}));  // 1 lies within two characters
    EXPECT_EQ(points("APLICARE", "ro"), Points{});        // capitals
    EXPECT_EQ(points("Aplicare", "ro"), (Points{4, 6}));
    EXPECT_EQ(points("TaBle", "en"), (Points{2}));  // the exception, lower-cased
    EXPECT_EQ(points("hyphenation", "pt-BR"), Points{});
    EXPECT_EQ(points("hyphenation", "sv"), Points{});
    EXPECT_EQ(points("hyphenation", "EN_gb"), points("hyphenation", "en"));
    EXPECT_FALSE(points("hyphenation", "en").empty());
    EXPECT_EQ(points(std::string(65, 'a') + "tion", "en"), Points{});
    EXPECT_EQ(points("e-mail", "en"), Points{});  // not all letters
    // A soft hyphen gives its points only, even with hyphenation off.
    p.hyphenate = 0;
    EXPECT_EQ(points("hyphen\u00ADation", "en"), (Points{7}));
    EXPECT_EQ(points("hyphenation", "en"), Points{});
    p.hyphenate = 1;
    p.hyphenate_capitalised = 0;
    EXPECT_EQ(points("Aplicare", "ro"), Points{});
    p.hyphenate_capitalised = 1;
    // Next to an apostrophe: dropped. "ta'ble" has an exception at 2 and 3.
    exceptions[{"en", "ta'ble"}] = {2, 3, 4};
    p.hyphenate_min_before = 1;
    p.hyphenate_min_after = 1;
    EXPECT_EQ(points("ta'ble", "en"), (Points{4}));
}

struct ItemsCase {
    const char* name;
    std::string text;
    std::vector<LineItem> items;
};

class LineItems : public ::testing::Test {
  protected:
    TextContext context_{test::system_collection()};
    LayoutSettings settings_;

    RunStyle style() const {
        RunStyle s;
        s.family = "Liberation Sans";
        s.size = 20;
        return s;
    }

    std::vector<LineItem> items(TextParagraph p) {
        if (p.runs.empty()) p.runs = {{style(), p.text.size()}};
        const ItemizedParagraph itemized = itemize_runs(p, context_);
        prefix_ = itemized.prefix;
        runs_ = itemized.runs;
        return build_line_items(p, itemized, settings_, 0);
    }

    float w(std::size_t a, std::size_t b) const { return prefix_[b] - prefix_[a]; }

    std::vector<float> prefix_;
    std::vector<ShapedRun> runs_;
};

LineItem box(std::uint64_t a, std::uint64_t b, float width) {
    return {a, b, width, item_box, 0, 0, 0, 0};
}
LineItem fill(std::uint64_t at) {
    return {at, at, 0, item_glue, 0, fill_stretch, 0, 0};
}
LineItem forced(std::uint64_t at) {
    return {at, at, 0, item_penalty, 0, 0, 0, -forbidden_break};
}

TEST_F(LineItems, SpacesGiveGluesAndTheEndAForcedBreak) {
    TextParagraph p;
    p.text = "a b";
    p.word_spacing_desired = 0;  // counts as 0.01
    const auto got = items(p);
    const float space = w(1, 2) * 0.01f;
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], box(0, 1, w(0, 1)));
    EXPECT_EQ(got[1].kind, item_glue);
    EXPECT_FLOAT_EQ(got[1].width, space);
    EXPECT_FLOAT_EQ(got[1].stretch, space * (1.33f / 0.01f - 1));
    EXPECT_FLOAT_EQ(got[1].shrink, 0);
    EXPECT_EQ(got[2], box(2, 3, w(2, 3)));
    EXPECT_EQ(got[3], fill(3));
    EXPECT_EQ(got[4], forced(3));
    // With the desired spacing: stretch and shrink from the range.
    p.word_spacing_desired = 1;
    const auto normal = items(p);
    EXPECT_FLOAT_EQ(normal[1].width, w(1, 2));
    EXPECT_FLOAT_EQ(normal[1].stretch, w(1, 2) * 0.33f);
    EXPECT_FLOAT_EQ(normal[1].shrink, w(1, 2) * 0.2f);
}

TEST_F(LineItems, TheItemCases) {
    const auto hyphenated = [] {
        TextParagraph p;
        p.text = "well-known";
        return p;
    };
    {
        const auto got = items(hyphenated());
        ASSERT_EQ(got.size(), 5u);
        EXPECT_EQ(got[0], box(0, 5, w(0, 5)));
        EXPECT_EQ(got[1], (LineItem{5, 5, 0, item_penalty, 1, 0, 0, 50}));
        EXPECT_EQ(got[2], box(5, 10, w(5, 10)));
    }
    {
        TextParagraph p;
        p.text = "a\nb";
        const auto got = items(p);
        EXPECT_EQ(got, (std::vector<LineItem>{box(0, 1, w(0, 1)), fill(2), forced(2),
                                              box(2, 3, w(2, 3)), fill(3), forced(3)}));
    }
    {
        TextParagraph p = hyphenated();
        p.alignment = 3;
        const auto got = items(p);
        EXPECT_EQ(got.back(), forced(10));
        EXPECT_EQ(got[got.size() - 2].kind, item_box);
        p.text = "a\nb";
        const auto lines = items(p);
        EXPECT_EQ(lines[1], fill(2));  // only the text's last break loses its fill glue
    }
    {
        TextParagraph p;
        p.text = "";
        EXPECT_EQ(items(p), (std::vector<LineItem>{fill(0), forced(0)}));
        p.alignment = 3;
        EXPECT_EQ(items(p), (std::vector<LineItem>{fill(0), forced(0)}));
    }
}

TEST_F(LineItems, SoftHyphensAndDictionaryPoints) {
    TextParagraph p;
    p.hyphenate = 0;
    p.text = "hyphen\u00ADation";
    const auto soft = items(p);
    // The point just after the soft hyphen, flagged, with the hyphen's width.
    ASSERT_EQ(soft.size(), 5u);
    EXPECT_EQ(soft[0], box(0, 8, w(0, 8)));
    EXPECT_EQ(soft[1].kind, item_penalty);
    EXPECT_EQ(soft[1].start, 8u);
    EXPECT_EQ(soft[1].flagged, 1);
    EXPECT_EQ(soft[1].value, 50);
    EXPECT_GT(soft[1].width, 0);
    // The hyphen is U+2010 in Liberation Sans, as hb-shape would shape it alone.
    float hyphen = 0;
    for (const ShapedGlyph& g : shape_run("\u2010", 0, 3, *runs_[0].face, runs_[0].settings, 0))
        hyphen += g.advance;
    EXPECT_FLOAT_EQ(soft[1].width, hyphen);
    // Where no line break follows the soft hyphen, the word holds it and it gives the word's
    // point.
    p.text = "ab\u00ADcd";
    RunStyle keep = style();
    keep.no_break = 1;
    p.runs = {{keep, p.text.size()}};
    const auto inside = items(p);
    ASSERT_EQ(inside.size(), 5u);
    EXPECT_EQ(inside[1], (LineItem{4, 4, hyphen, item_penalty, 1, 0, 0, 50}));
    p.runs.clear();
    // A hyphen-minus flags its break, with no width: the hyphen is in the text.
    p.text = "well-known";
    EXPECT_EQ(items(p)[1], (LineItem{5, 5, 0, item_penalty, 1, 0, 0, 50}));
    // Dictionary points, with hyphenation on.
    p.hyphenate = 1;
    p.text = "hyphenation";
    std::size_t penalties = 0;
    for (const LineItem& i : items(p)) penalties += i.kind == item_penalty && i.flagged;
    EXPECT_GT(penalties, 0u);
    // Capitals, or a capital first letter when capitalised words are off: none.
    const auto penalties_of = [&](TextParagraph q) {
        std::size_t n = 0;
        for (const LineItem& i : items(q)) n += i.kind == item_penalty && i.flagged;
        return n;
    };
    p.text = "HYPHENATION";
    EXPECT_EQ(penalties_of(p), 0u);
    p.text = "Hyphenation";
    EXPECT_GT(penalties_of(p), 0u);
    p.hyphenate_capitalised = 0;
    EXPECT_EQ(penalties_of(p), 0u);
    p.hyphenate_capitalised = 1;
    p.text = std::string(65, 'a');
    EXPECT_EQ(penalties_of(p), 0u);
}

TEST_F(LineItems, NoBreakRunsKeepTheirInsideButNotTheirLineFeeds) {
    TextParagraph p;
    p.text = "a b c\nd e";
    RunStyle keep = style();
    keep.no_break = 1;
    p.runs = {{style(), 2}, {keep, 9}};
    std::vector<std::uint64_t> ends;
    for (const LineItem& i : items(p)) {
        if (i.kind == item_penalty && i.value <= -forbidden_break) ends.push_back(i.start);
    }
    EXPECT_EQ(ends, (std::vector<std::uint64_t>{6, 9}));
    // The break after "a " at the span's edge stays; those after "b " and "d " go.
    std::size_t glues = 0;
    for (const LineItem& i : items(p)) glues += i.kind == item_glue && i.stretch < fill_stretch;
    EXPECT_EQ(glues, 1u);
    const auto got = items(p);
    EXPECT_EQ(got[2], box(2, 5, w(2, 5)));
    EXPECT_EQ(got[5], box(6, 9, w(6, 9)));
}

TEST_F(LineItems, TabsAreItemsOfTheirOwn) {
    TextParagraph p;
    p.text = "a\tb";
    const auto got = items(p);
    // A line may break after the tab, which is no trailing space.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0], box(0, 1, w(0, 1)));
    EXPECT_EQ(got[1], (LineItem{1, 2, w(1, 2), item_tab, 0, 0, 0, 0}));
    EXPECT_EQ(got[2], (LineItem{2, 2, 0, item_penalty, 0, 0, 0, 0}));
    EXPECT_EQ(got[3], box(2, 3, w(2, 3)));
}

}  // namespace
}  // namespace text
