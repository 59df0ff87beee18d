/*
 * Checks how a paragraph is cut into shaped runs: collect_spans settles which style covers which
 * bytes, itemize_runs splits further by script, bidi level and face and fills a table of advances,
 * and slice_shaped_run takes glyphs back out of a run. Positions are byte offsets into the UTF-8
 * text, and ranges leave out their end. Expected values come from outside the engine where
 * possible: hb-shape for advances and the fallback oracle for faces. run_at links the two sides by
 * finding the run that covers an offset.
 */
#include "text/itemization.hpp"

#include <gtest/gtest.h>

#include "base/json_parse.hpp"
#include "base/utf8.hpp"
#include "fallback_oracle.hpp"
#include "fixture_fonts.hpp"
#include "font_tools.hpp"
#include "text/bidi_levels.hpp"
#include "text/line_breaking.hpp"
#include "text/unicode_script.hpp"

namespace text {
namespace {

using test::shell_quote;

// The first letter sits in the highest byte: 0x4C61746E gives "Latn".
std::string tag_text(std::uint32_t t) {
    return {char(t >> 24), char(t >> 16 & 0xFF), char(t >> 8 & 0xFF), char(t & 0xFF)};
}

// The language takes part in choosing a fallback face, which is why the Han text below passes
// "ja".
RunStyle liberation(std::optional<std::string> language = "en") {
    RunStyle style;
    style.family = "Liberation Sans";
    style.size = 20;
    style.language = std::move(language);
    return style;
}

// Gives null for an offset that no run covers, such as the end of the text. The pointer leads into
// p.runs and is valid as long as the paragraph is left alone.
const ShapedRun* run_at(const ItemizedParagraph& p, std::size_t offset) {
    for (const ShapedRun& run : p.runs) {
        if (run.start <= offset && offset < run.end) return &run;
    }
    return nullptr;
}

// hb-shape's total advance of a run in font units, with the context the engine gives it.
double hb_shape_advance(const ItemizedParagraph& p, const ShapedRun& run,
                        const FontCollection& fonts) {
    const FamilyFace* face = test::registered_face(fonts, *run.face);
    EXPECT_TRUE(face);
    if (!face) return 0;
    const std::string_view text = p.text;
    const auto back = [&](std::size_t at) {
        for (int n = 0; n < 16 && at > 0; ++n) {
            --at;
            while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        }
        return at;
    };
    // The same walk towards the end of the text, again landing between characters.
    const auto forward = [&](std::size_t at) {
        for (int n = 0; n < 16 && at < text.size(); ++n) {
            ++at;
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        }
        return at;
    };
    // Letters around a run can change its shapes, as Arabic joining does, so hb-shape has to see
    // the same neighbours to give the same advances.
    const std::size_t before = back(run.start), after = forward(run.end);
    // The locale makes hb-shape read its arguments as UTF-8. An odd bidi level means right to
    // left, as in the Unicode bidirectional algorithm.
    std::string command =
        "LC_ALL=C.UTF-8 hb-shape --output-format=json --no-glyph-names --face-index=" +
        std::to_string(face->index) + " --direction=" + (run.level % 2 ? "rtl" : "ltr") +
        " --script=" + tag_text(run.settings.script);
    if (run.settings.language) command += " --language=" + shell_quote(*run.settings.language);
    if (before < run.start)
        command += " --text-before=" + shell_quote(text.substr(before, run.start - before));
    if (after > run.end)
        command += " --text-after=" + shell_quote(text.substr(run.end, after - run.end));
    command += " " + shell_quote(face->path) + " " +
               shell_quote(text.substr(run.start, run.end - run.start)) + " 2>/dev/null";
    const auto parsed = base::parse_json_value(test::output_of(command));
    EXPECT_TRUE(parsed && parsed->as_array());
    double total = 0;
    // The expectation above records a failure but does not return, so the null case needs its own
    // way out.
    if (!parsed || !parsed->as_array()) return total;
    for (const base::JsonValue& g : *parsed->as_array()) {
        // Line ends, soft hyphens and joiners take no room in the engine.
        const auto cluster = std::size_t(*g.as_object()->find("cl")->as_double());
        // hb-shape was given the run's text alone and counts clusters from its start. Adding
        // run.start gives the place in the paragraph: cluster 4 in a run starting at 3 is byte 7.
        std::size_t at = run.start + cluster;
        const auto c = base::decode_utf8(text, at);
        if (c && (*c == 0x200D || *c == 0x200C || *c == 0x200B || *c == 0xAD)) continue;
        // Advances stay in font units here; the caller multiplies by the run's scale.
        total += *g.as_object()->find("ax")->as_double();
    }
    return total;
}

TEST(ItemizeRuns, MixedScriptsGetTheirRunsLevelsAndFaces) {
    TextContext context(test::system_collection());
    const std::string latin_digits = "12 ";
    const std::string arabic = "\u0645\u0631\u062D\u0628\u0627\u060C ";
    const std::string hebrew = "\u05E9\u05DC\u05D5\u05DD ";
    const std::string devanagari = "\u0928\u092E\u0938\u094D\u0924\u0947 ";
    const std::string han = "\u6F22\u5B57";
    const std::string emoji = "1\uFE0F\u20E3\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string accent = " e\u0301";
    TextParagraph p;
    p.direction = direction_left_to_right;
    // Each of these three calls appends its text and one style, which gives the three spans
    // expected below. The Han text has a call to itself because its language differs.
    push_run_text(p.text, p.runs, latin_digits + arabic + hebrew + devanagari, liberation());
    push_run_text(p.text, p.runs, han, liberation("ja"));
    push_run_text(p.text, p.runs, emoji + accent, liberation());
    // Offsets are summed from byte lengths, so changing one of the strings moves the offsets after
    // it without further edits.
    const std::size_t arabic_at = latin_digits.size(), hebrew_at = arabic_at + arabic.size();
    const std::size_t devanagari_at = hebrew_at + hebrew.size();
    const std::size_t han_at = devanagari_at + devanagari.size(), emoji_at = han_at + han.size();
    const std::size_t accent_at = emoji_at + emoji.size();

    // The span's face where it maps the character, else fontconfig's fallback.
    const auto face_of = [](const char* language, char32_t c) {
        // Which fonts map a character depends on the machine, so the expected family is looked up
        // and not written down.
        return test::families_with(c).contains("Liberation Sans")
                   ? "Liberation Sans"
                   : test::script_fallback(language, c);
    };
    const ItemizedParagraph out = itemize_runs(p, context);
    ASSERT_FALSE(out.runs.empty());
    EXPECT_EQ(out.base_level, 0);
    EXPECT_EQ(out.spans.size(), 3u);
    // Runs follow each other over the whole text, each at the level of its first byte.
    const BidiLevels levels = bidi_levels(p.text, direction_left_to_right);
    // Each run must start where the one before ended. Together with the final check on the size
    // this rules out gaps, overlaps and empty runs.
    std::uint64_t at = 0;
    for (const ShapedRun& run : out.runs) {
        EXPECT_EQ(run.start, at);
        EXPECT_LT(run.start, run.end);
        EXPECT_EQ(run.level, levels.levels[run.start]);
        at = run.end;
    }
    EXPECT_EQ(at, p.text.size());

    // Added numbers are bytes. Five Arabic letters of two bytes put the comma at 10, three
    // Devanagari characters of three bytes put the fourth at 9, and the keycap's 1 + 3 + 3 bytes
    // put the family at 7. The last case adds 1 to pass the space, which does not belong to the
    // Latin run.
    const struct {
        const char* name;
        std::size_t offset;
        const char* script;
        std::uint8_t level;
        std::optional<std::string> family;  // none: not checked
        std::optional<std::size_t> run_start;
    } expected[] = {
        {"digits", 0, "Latn", 0, "Liberation Sans", 0},
        {"Arabic", arabic_at, "Arab", 1, face_of("ar", U'\u0645'), arabic_at},
        // Common punctuation takes the script before it, whatever its face.
        {"Arabic comma", arabic_at + 10, "Arab", 1, std::nullopt, std::nullopt},
        {"Hebrew", hebrew_at, "Hebr", 1, face_of("he", U'\u05E9'), hebrew_at},
        {"Devanagari", devanagari_at + 9, "Deva", 0, face_of("hi", U'\u0928'), devanagari_at},
        {"Han", han_at, "Hani", 0, face_of("ja", U'\u6F22'), han_at},
        {"keycap", emoji_at, "Hani", 0, "Noto Color Emoji", emoji_at},
        {"family", emoji_at + 7, "Hani", 0, "Noto Color Emoji", emoji_at},
        {"accent", accent_at + 1, "Latn", 0, "Liberation Sans", accent_at + 1},
    };
    for (const auto& e : expected) {
        const ShapedRun* run = run_at(out, e.offset);
        // run_at may give null, and the checks below dereference the run.
        ASSERT_TRUE(run) << e.name;
        EXPECT_EQ(tag_text(run->settings.script), e.script) << e.name;
        EXPECT_EQ(run->level, e.level) << e.name;
        if (e.family) {
            EXPECT_EQ(run->face->family_name, *e.family) << e.name;
        }
        if (e.run_start) {
            EXPECT_EQ(run->start, *e.run_start) << e.name;
        }
        // Spans are numbered in the order the text was pushed: 0 before the Han text, 1 for it, 2
        // after it.
        EXPECT_EQ(run->span, e.offset < han_at ? 0u : e.offset < emoji_at ? 1u : 2u) << e.name;
    }
    // "e" and its accent are one cluster: one glyph run position, the accent in the same face.
    const ShapedRun* last = run_at(out, accent_at + 1);
    EXPECT_EQ(last->end, p.text.size());

    // The last entry of the advance table is every run's advance as hb-shape gives it.
    double total = 0;
    // The scale turns font units into the paragraph's units run by run, since runs may use faces
    // with different units per em.
    for (const ShapedRun& run : out.runs)
        total += hb_shape_advance(out, run, context.collection()) * run.settings.scale;
    EXPECT_NEAR(out.prefix.back(), total, 1e-3 * total);
    // The table has an entry for each byte boundary, the start included, so a text of n bytes has
    // n + 1 entries. They must not fall, or the width between two offsets would be negative.
    ASSERT_EQ(out.prefix.size(), p.text.size() + 1);
    for (std::size_t i = 1; i < out.prefix.size(); ++i) EXPECT_GE(out.prefix[i], out.prefix[i - 1]);
}

TEST(ItemizeRuns, BlankAdvanceGivesInvisibleGlyphs) {
    TextContext context(test::system_collection());
    TextParagraph p;
    RunStyle style = liberation();
    // Three characters at 10 each give the table 0, 10, 20, 30, whatever the font's own widths
    // are.
    style.blank_advance = BlankAdvance{10, 30};
    push_run_text(p.text, p.runs, "abc", style);
    const ItemizedParagraph out = itemize_runs(p, context);
    EXPECT_EQ(out.prefix, (std::vector<float>{0, 10, 20, 30}));
    ASSERT_EQ(out.runs.size(), 1u);
    for (const ShapedGlyph& g : out.runs[0].glyphs) {
        EXPECT_EQ(g.glyph, 0xFFFFFFFFu);
        EXPECT_EQ(g.advance, 10);
        EXPECT_EQ(g.x_offset, 0);
    }
    // A NaN advance counts as zero. If it reached the table the comparison would fail, since NaN
    // is not equal to itself.
    style.blank_advance = BlankAdvance{std::numeric_limits<float>::quiet_NaN(), 0};
    TextParagraph nan_blank;
    push_run_text(nan_blank.text, nan_blank.runs, "ab", style);
    EXPECT_EQ(itemize_runs(nan_blank, context).prefix, (std::vector<float>{0, 0, 0}));
}

TEST(ItemizeRuns, DirectionSetsTheBaseLevel) {
    TextContext context(test::system_collection());
    TextParagraph p;
    push_run_text(p.text, p.runs, "\u0645\u0631 abc", liberation());
    p.direction = direction_automatic;
    const ItemizedParagraph automatic = itemize_runs(p, context);
    // The first strong character is Arabic, which makes the paragraph right to left under
    // automatic direction.
    EXPECT_EQ(automatic.base_level, 1);
    p.direction = direction_left_to_right;
    const ItemizedParagraph ltr = itemize_runs(p, context);
    EXPECT_EQ(ltr.base_level, 0);
    // A left-to-right base leaves the Arabic at level 1 and the Latin at 0. The two Arabic letters
    // and the space take five bytes, so offset 6 is the "b".
    EXPECT_EQ(run_at(ltr, 0)->level, 1);
    EXPECT_EQ(run_at(ltr, 6)->level, 0);
    // Empty text: one run without glyphs, a table of one zero, the direction's level.
    for (const auto& [direction, level] : {std::pair{0, 0}, {1, 0}, {2, 1}}) {
        TextParagraph empty;
        empty.direction = std::uint8_t(direction);
        // The one run ends at 0, the length of the text, so there is a style but nothing to shape.
        empty.runs = {{liberation(), 0}};
        const ItemizedParagraph out = itemize_runs(empty, context);
        EXPECT_EQ(out.base_level, level);
        EXPECT_EQ(out.prefix, (std::vector<float>{0}));
        ASSERT_EQ(out.runs.size(), 1u);
        EXPECT_TRUE(out.runs[0].glyphs.empty());
        EXPECT_EQ(out.runs[0].settings.script, make_tag('L', 'a', 't', 'n'));
    }
}

TEST(CollectSpans, EndOnCharacterBoundariesAndCoverTheText) {
    RunStyle a, b, c;
    a.size = 10;
    b.size = 11;
    c.size = 12;
    const struct {
        const char* name;
        std::string text;
        std::vector<TextRun> runs;
        std::vector<std::pair<float, std::uint64_t>> spans;  // size, end
    } cases[] = {
        {"inside a character", "a\u00E9b", {{a, 2}, {b, 4}}, {{10, 3}, {11, 4}}},
        {"a later span ending before", "abcd", {{a, 3}, {b, 2}, {c, 3}}, {{10, 4}}},
        {"the last reaches the end", "abcd", {{a, 1}, {b, 2}}, {{10, 1}, {11, 4}}},
        {"past the end", "ab", {{a, 9}, {b, 12}}, {{10, 2}}},
        {"no runs", "ab", {}, {{12, 2}}},
        {"empty text keeps the first", "", {{b, 0}, {c, 5}}, {{11, 0}}},
    };
    for (const auto& t : cases) {
        TextParagraph p;
        p.text = t.text;
        p.runs = t.runs;
        const auto spans = collect_spans(p);
        // The loop below indexes both lists, so their lengths have to agree first.
        ASSERT_EQ(spans.size(), t.spans.size()) << t.name;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].style.size, t.spans[i].first) << t.name;
            EXPECT_EQ(spans[i].end, t.spans[i].second) << t.name;
        }
    }
}

TEST(ItemizeRuns, DigitsAndPunctuationTakeTheScriptAround) {
    TextContext context(test::system_collection());
    TextParagraph p;
    push_run_text(p.text, p.runs, "(1) \u0645\u0631! x", liberation());
    const ItemizedParagraph out = itemize_runs(p, context);
    // Nothing with a script of its own comes before "(1)", and it becomes Latin although the next
    // letters are Arabic.
    EXPECT_EQ(run_at(out, 0)->settings.script, make_tag('L', 'a', 't', 'n'));
    const ShapedRun* arabic = run_at(out, 4);
    EXPECT_EQ(arabic->settings.script, make_tag('A', 'r', 'a', 'b'));
    // The "!" after the Arabic letters is Arabic too.
    EXPECT_EQ(run_at(out, 8)->settings.script, make_tag('A', 'r', 'a', 'b'));
    // A run ending inside a cluster: the cluster stays with the span it starts in.
    TextParagraph split;
    RunStyle second = liberation();
    second.size = 40;
    split.text = "ae\u0301b";
    // The first run ends at 2, between the "e" at 1 and its accent at 2 and 3. The cluster
    // therefore ends at 4, where the "b" starts the second span.
    split.runs = {{liberation(), 2}, {second, split.text.size()}};
    const ItemizedParagraph parts = itemize_runs(split, context);
    EXPECT_EQ(run_at(parts, 1)->end, 4u);
    EXPECT_EQ(run_at(parts, 1)->span, 0u);
    EXPECT_EQ(run_at(parts, 4)->span, 1u);
}

}  // namespace
}  // namespace text

namespace text {
namespace {

TEST(SliceShapedRun, CopiesGlyphsOrShapesAgainWhereTheCutIsUnsafe) {
    TextContext context(test::system_collection());
    TextParagraph p;
    push_run_text(p.text, p.runs, "AVA WAVE", liberation());
    const ItemizedParagraph out = itemize_runs(p, context);
    ASSERT_EQ(out.runs.size(), 1u);
    const ShapedRun& run = out.runs[0];
    // The expected slice when no reshaping is needed: glyphs whose cluster lies in the range,
    // unchanged.
    const auto copy = [&](std::size_t start, std::size_t end) {
        std::vector<ShapedGlyph> glyphs;
        for (const ShapedGlyph& g : run.glyphs) {
            if (g.cluster >= start && g.cluster < end) glyphs.push_back(g);
        }
        return glyphs;
    };
    // The whole run, and a range beyond it, give the run's glyphs; an empty range none.
    EXPECT_EQ(slice_shaped_run(out.text, run, 0, out.text.size()), run.glyphs);
    // An end past the run is cut back to it and is no error.
    EXPECT_EQ(slice_shaped_run(out.text, run, 0, 999), run.glyphs);
    EXPECT_TRUE(slice_shaped_run(out.text, run, 4, 4).empty());
    // After the space the cut is safe: the glyphs as they are.
    EXPECT_EQ(slice_shaped_run(out.text, run, 4, out.text.size()), copy(4, out.text.size()));
    // Between the kerned A and V it is not: "A" is shaped again, without the pair's kerning.
    ASSERT_TRUE(run.glyphs[1].unsafe_to_break);
    const auto cut = slice_shaped_run(out.text, run, 0, 1);
    EXPECT_EQ(cut, shape_run(out.text, 0, 1, *run.face, run.settings, run.level));
    ASSERT_EQ(cut.size(), 1u);
    // Kerning draws the V closer by shortening the A's advance, so the A shaped alone must be
    // wider than the one copied from the run.
    EXPECT_GT(cut[0].advance, copy(0, 1)[0].advance);
}

}  // namespace
}  // namespace text
