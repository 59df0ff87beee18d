/*
 * Compares the glyphs of shape_run with those of the hb-shape command line tool, then checks
 * behaviour that needs no reference, such as upper-casing, tracking and bad offsets. One ShapeCase
 * feeds both sides: ours() runs the engine with it, while hb_shape() turns it into a shell
 * command, parses the JSON and applies the same scaling. The comparison holds only while both
 * sides use the same font file, face index, context and scale. The later tests mostly shape
 * through plain(), which covers a whole text and falls back to the Latin script.
 */
#include "text/shaping.hpp"

#include <gtest/gtest.h>

#include "base/json_parse.hpp"
#include "base/utf8.hpp"
#include "font_tools.hpp"
#include "text/unicode_script.hpp"

namespace text {
namespace {

using test::installed_face;
using test::shell_quote;

// The name must have at least four characters, as exactly the first four are read and the length
// is not checked.
constexpr std::uint32_t tag(const char* name) {
    return make_tag(name[0], name[1], name[2], name[3]);
}

// Horizontal values are multiplied by both constants and vertical ones by scale alone, so an
// advance of 1000 units becomes 625 and an offset of 1000 becomes 500. Both constants are exact in
// binary, which lets the tests compare floats for equality.
constexpr float scale = 0.5f;
constexpr float factor = 1.25f;

// Both offsets count bytes of the paragraph, not characters. An odd level stands for right-to-left
// text, and the script is a four-letter tag that is also passed to hb-shape as it is.
struct ShapeCase {
    const char* name;
    const char* family;
    std::string paragraph;
    std::size_t start;
    std::size_t end;  // std::string::npos for the paragraph's end
    std::uint8_t level;
    const char* script;
    std::optional<std::string> language;
    std::vector<ShapeFeature> features;
};

// Writes the features in the syntax of hb-shape's --features option: "liga" with value 0 over
// clusters 2 to 4 becomes "liga[2:4]=0", and entries are joined by commas.
std::string hb_features(const std::vector<ShapeFeature>& features) {
    std::string list;
    for (const ShapeFeature& f : features) {
        if (!list.empty()) list += ",";
        // The first letter of a tag sits in its highest byte, so the shifts run from 24 down to 0.
        for (int shift = 24; shift >= 0; shift -= 8) list += char(f.tag >> shift);
        // A feature over the full range is written without brackets, as "kern=0".
        if (f.first != 0 || f.last != 0xFFFFFFFF)
            list += "[" + std::to_string(f.first) + ":" + std::to_string(f.last) + "]";
        list += "=" + std::to_string(f.value);
    }
    return list;
}

// Up to 16 characters of `text` before `at`, or after it.
std::string context_before(std::string_view text, std::size_t at) {
    std::size_t from = at;
    for (int n = 0; n < 16 && from > 0; ++n) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so stepping back over them lands on the
        // first byte of a character. Stopping earlier would hand hb-shape a broken character.
        do --from;
        while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80);
    }
    return std::string(text.substr(from, at - from));
}

std::string context_after(std::string_view text, std::size_t at) {
    std::size_t to = at;
    for (int n = 0; n < 16 && to < text.size(); ++n) {
        // Steps over the first byte, then over its continuation bytes, so the cut falls between
        // characters.
        ++to;
        while (to < text.size() && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) ++to;
    }
    return std::string(text.substr(at, to - at));
}

// hb-shape's glyphs for the case, converted as the engine converts them.
std::vector<ShapedGlyph> hb_shape(const ShapeCase& c, const std::string& file, unsigned index) {
    // Clamping turns npos into the paragraph's length, the same way ours() does.
    const std::size_t end = std::min(c.end, c.paragraph.size());
    // Glyph names are switched off because the engine's glyphs carry numeric ids. UTF-8 clusters
    // make the tool count bytes, and the flags are needed for the unsafe-to-break bit.
    std::string command =
        "LC_ALL=C.UTF-8 hb-shape --output-format=json --no-glyph-names "
        "--utf8-clusters --show-flags --face-index=" +
        std::to_string(index) + " --direction=" + (c.level % 2 ? "rtl" : "ltr") +
        " --script=" + c.script;
    if (c.language) command += " --language=" + shell_quote(*c.language);
    if (!c.features.empty()) command += " --features=" + shell_quote(hb_features(c.features));
    // The tool gets just the run as its text, so the neighbouring characters are passed
    // separately. Without them, letters at the run's edges would be shaped as if nothing stood
    // beside them.
    const std::string before = context_before(c.paragraph, c.start);
    const std::string after = context_after(c.paragraph, end);
    if (!before.empty()) command += " --text-before=" + shell_quote(before);
    if (!after.empty()) command += " --text-after=" + shell_quote(after);
    command +=
        " " + shell_quote(file) + " " + shell_quote(c.paragraph.substr(c.start, end - c.start));
    // hb-shape echoes the context before to standard error.
    command += " 2>/dev/null";
    const std::string output = test::output_of(command);
    auto parsed = base::parse_json_value(output);
    EXPECT_TRUE(parsed) << output;
    std::vector<ShapedGlyph> glyphs;
    // An unreadable answer has already failed the expectation above; the empty list lets the test
    // go on to the next case.
    if (!parsed || !parsed->as_array()) return glyphs;
    for (const base::JsonValue& g : *parsed->as_array()) {
        const auto number = [&](const char* key) {
            // A missing key counts as zero, so a glyph without flags needs no "fl" entry.
            const base::JsonValue* value = g.as_object()->find(key);
            return value ? *value->as_double() : 0.0;
        };
        // Clusters in the output count from the start of the slice, so a run starting at byte 17
        // turns cluster 2 into 19. HarfBuzz's y axis points up and the engine's offsets have the
        // opposite sign: a dy of 100 becomes -50.
        glyphs.push_back({c.start + std::uint64_t(number("cl")), std::uint32_t(number("g")),
                          float(number("ax")) * scale * factor,
                          float(number("dx")) * scale * factor, -float(number("dy")) * scale,
                          (std::uint32_t(number("fl")) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0});
    }
    return glyphs;
}

std::vector<ShapedGlyph> ours(TextContext& context, const ShapeCase& c,
                              SharedFontFace* face_out = nullptr) {
    SharedFontFace face = installed_face(context, c.family);
    // The face is handed out even when it is null, so the caller can tell a missing font from a
    // run that gave no glyphs.
    if (face_out) *face_out = face;
    if (!face) return {};
    ShapeSettings settings;
    settings.features = c.features;
    settings.language = c.language;
    settings.script = tag(c.script);
    settings.scale = scale;
    settings.horizontal_factor = factor;
    return shape_run(c.paragraph, c.start, std::min(c.end, c.paragraph.size()), *face, settings,
                     c.level);
}

// Two words of two-byte letters: bytes 0 to 9, a space at byte 10, and bytes 11 to 24.
const std::string arabic =
    "\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";

TEST(ShapeRun, EqualsHbShapeOnTheSameInputs) {
    const std::vector<ShapeFeature> no_liga_kern = {{tag("liga"), 0, 0, 0xFFFFFFFF},
                                                    {tag("kern"), 0, 0, 0xFFFFFFFF}};
    // The range 2 to 4 in "fifi" covers the second "fi" alone, so the first may still form a
    // ligature. The two cases cut at byte 17 split the second Arabic word and depend on the
    // context arguments.
    const ShapeCase cases[] = {
        {"office", "Liberation Sans", "office", 0, std::string::npos, 0, "Latn", {}, {}},
        {"office without liga and kern",
         "Liberation Sans",
         "office",
         0,
         std::string::npos,
         0,
         "Latn",
         {},
         no_liga_kern},
        {"AVATAR", "Liberation Sans", "AVATAR", 0, std::string::npos, 0, "Latn", {}, {}},
        {"AVATAR without liga and kern",
         "Liberation Sans",
         "AVATAR",
         0,
         std::string::npos,
         0,
         "Latn",
         {},
         no_liga_kern},
        {"ligatures off over a cluster range",
         "DejaVu Sans",
         "fifi",
         0,
         std::string::npos,
         0,
         "Latn",
         "en",
         {{tag("liga"), 0, 2, 4}}},
        {"Arabic at level 1",
         "Noto Sans Arabic",
         arabic,
         0,
         std::string::npos,
         1,
         "Arab",
         "ar",
         {}},
        {"Devanagari",
         "Noto Sans Devanagari",
         "\u0928\u092e\u0938\u094d\u0924\u0947",
         0,
         std::string::npos,
         0,
         "Deva",
         "hi",
         {}},
        {"Hebrew with points",
         "Noto Sans Hebrew",
         "\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd \u05e2\u05d5\u05b9\u05dc\u05b8\u05dd",
         0,
         std::string::npos,
         1,
         "Hebr",
         "he",
         {}},
        {"a run starting inside an Arabic word",
         "Noto Sans Arabic",
         arabic,
         17,
         std::string::npos,
         1,
         "Arab",
         "ar",
         {}},
        {"a run ending inside an Arabic word",
         "Noto Sans Arabic",
         arabic,
         0,
         17,
         1,
         "Arab",
         "ar",
         {}},
    };
    TextContext context(test::system_collection());
    for (const ShapeCase& c : cases) {
        SharedFontFace face;
        const auto glyphs = ours(context, c, &face);
        // Without the font there is nothing to compare, so the case is passed over.
        if (!face) continue;
        // The registration gives the file and index behind the chosen face, so hb-shape opens the
        // very same font.
        const FamilyFace* registered = test::registered_face(context.collection(), *face);
        ASSERT_TRUE(registered);
        EXPECT_FALSE(glyphs.empty()) << c.name;
        EXPECT_EQ(glyphs, hb_shape(c, registered->path, registered->index)) << c.name;
    }
}

TEST(ShapeRun, ContextChangesTheFormsAtTheRunStart) {
    TextContext context(test::system_collection());
    // Byte 17 starts the ain after the lam of the second word.
    const ShapeCase inside{"", "Noto Sans Arabic", arabic, 17, std::string::npos, 1, "Arab", "ar",
                           {}};
    // The same letters, but with no text in front of them, so the ain takes a form that does not
    // join to a lam.
    const ShapeCase alone{
        "", "Noto Sans Arabic", arabic.substr(17), 0, std::string::npos, 1, "Arab", "ar", {}};
    const auto with_context = ours(context, inside);
    const auto without = ours(context, alone);
    ASSERT_EQ(with_context.size(), without.size());
    // Visual order: the run's first letter is the last glyph.
    EXPECT_NE(with_context.back().glyph, without.back().glyph);
}

SharedFontFace sans(TextContext& context) {
    return installed_face(context, "DejaVu Sans");
}

std::vector<std::uint32_t> glyph_ids(const std::vector<ShapedGlyph>& glyphs) {
    std::vector<std::uint32_t> ids;
    for (const auto& g : glyphs) ids.push_back(g.glyph);
    return ids;
}

std::vector<std::uint64_t> clusters(const std::vector<ShapedGlyph>& glyphs) {
    std::vector<std::uint64_t> out;
    for (const auto& g : glyphs) out.push_back(g.cluster);
    return out;
}

std::vector<ShapedGlyph> plain(const FontFace& face, std::string_view text,
                               ShapeSettings settings = {}, std::uint8_t level = 0) {
    // A script of zero counts as unset. The settings are a copy, so the caller's object keeps its
    // zero.
    if (!settings.script) settings.script = tag("Latn");
    return shape_run(text, 0, text.size(), face, settings, level);
}

TEST(ShapeRun, CapitalsAreShapedFromTheUppercaseText) {
    TextContext context(test::system_collection());
    const SharedFontFace face = sans(context);
    ASSERT_TRUE(face);
    ShapeSettings upper;
    upper.uppercase = true;
    const auto strasse = plain(*face, "straße", upper);
    EXPECT_EQ(glyph_ids(strasse), glyph_ids(plain(*face, "STRASSE")));
    // The ß fills bytes 4 and 5 of the original text. Both S glyphs made from it carry cluster 4,
    // and the e follows at 6: clusters refer to the text as given, not to its upper-case form.
    EXPECT_EQ(clusters(strasse), (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 4, 6}));

    const auto dotted = plain(*face, "\u0130");
    const auto plain_i = plain(*face, "I");
    // Turkish and Azerbaijani write the capital of i with a dot, German without. The language
    // "tr-TR" also shows that a region after the language does not hinder the match.
    const struct {
        const char* language;
        std::uint32_t first_glyph;
    } languages[] = {{"tr-TR", dotted.front().glyph},
                     {"az", dotted.front().glyph},
                     {"de", plain_i.front().glyph}};
    for (const auto& l : languages) {
        upper.language = l.language;
        const auto istanbul = plain(*face, "istanbul", upper);
        ASSERT_FALSE(istanbul.empty());
        EXPECT_EQ(istanbul.front().glyph, l.first_glyph) << l.language;
    }
    // If the font drew both capitals with one glyph, the loop above would prove nothing about the
    // language.
    EXPECT_NE(dotted.front().glyph, plain_i.front().glyph);
}

TEST(ShapeRun, InvisibleControlsAdvanceNothingAndTrackingFollowsClusters) {
    TextContext context(test::system_collection());
    const SharedFontFace face = sans(context);
    ASSERT_TRUE(face);
    for (const std::string text : {"a\n", "ab\u00adc", "a\u200bb", "a\u2028"}) {
        for (const ShapedGlyph& g : plain(*face, text)) {
            if (g.cluster != 0 && text[g.cluster] != 'b' && text[g.cluster] != 'c') {
                EXPECT_EQ(g.advance, 0) << base::quote_text(text) << " @" << g.cluster;
            }
        }
    }
    ShapeSettings tracked;
    tracked.tracking = 1;
    const auto untracked = plain(*face, "fi\n");
    const auto with_tracking = plain(*face, "fi\n", tracked);
    ASSERT_EQ(untracked.size(), 2u) << "the fi ligature";
    ASSERT_EQ(with_tracking.size(), 2u);
    // The ligature is one cluster, so it gains the tracking once, although it stands for two
    // letters; the newline gains none.
    EXPECT_EQ(with_tracking[0].advance, untracked[0].advance + 1);
    EXPECT_EQ(with_tracking[1].advance, 0);
}

TEST(ShapeRun, OddLevelsGiveVisualOrderAndEmptyRangesNothing) {
    TextContext context(test::system_collection());
    const SharedFontFace face = installed_face(context, "Noto Sans Arabic");
    ASSERT_TRUE(face);
    ShapeSettings settings;
    settings.script = tag("Arab");
    const std::string word = "\u0645\u0631\u062d\u0628\u0627";
    const auto glyphs = shape_run(word, 0, word.size(), *face, settings, 1);
    ASSERT_EQ(glyphs.size(), 5u);
    // Five two-byte letters in visual order give the clusters 8, 6, 4, 2, 0.
    for (std::size_t i = 1; i < glyphs.size(); ++i)
        EXPECT_LT(glyphs[i].cluster, glyphs[i - 1].cluster);
    EXPECT_TRUE(shape_run(word, 4, 4, *face, settings, 1).empty());
}

TEST(ShapeRun, OffsetsOutsideTheTextOrInsideACharacterStayInRange) {
    TextContext context(test::system_collection());
    const SharedFontFace face = sans(context);
    ASSERT_TRUE(face);
    const std::string text = "aé";  // é is bytes 1 and 2
    const ShapeSettings settings;
    std::vector<ShapedGlyph> past_end, inside, reversed;
    // In a debug build the statement runs in a child process that is expected to die, so the
    // vectors here stay empty. With NDEBUG it runs in place and fills them, which is why the
    // checks below are compiled for that build alone.
    EXPECT_DEBUG_DEATH(past_end = shape_run(text, 0, 99, *face, settings, 0), "");
    EXPECT_DEBUG_DEATH(inside = shape_run(text, 0, 2, *face, settings, 0), "");
    EXPECT_DEBUG_DEATH(reversed = shape_run(text, 3, 1, *face, settings, 0), "");
#ifdef NDEBUG
    // An end of 99 is cut to the text's 3 bytes. An end of 2 lies inside the é and moves back to
    // 1, which leaves just the a. A start behind the end gives no glyphs.
    EXPECT_EQ(clusters(past_end), (std::vector<std::uint64_t>{0, 1}));
    EXPECT_EQ(clusters(inside), (std::vector<std::uint64_t>{0}));
    EXPECT_TRUE(reversed.empty());
#endif
}

}  // namespace
}  // namespace text
