/*
 * Checks which face draws a grapheme cluster when the face of its span may not suit it, and
 * whether a face has real small capitals. Expected families are worked out at run time from
 * fontconfig's answers, through fallback_oracle.hpp, so they follow the fonts installed on the
 * machine. Fixture fonts serve where the exact character coverage matters. Each test builds its
 * own TextContext, whose fallback cache starts empty, and the cache counts show which lookups were
 * stored or reused.
 */
#include "text/cluster_face.hpp"

#include <gtest/gtest.h>

#include "base/text_boundaries.hpp"
#include "base/utf8.hpp"
#include "fallback_oracle.hpp"
#include "fixture_fonts.hpp"
#include "font_tools.hpp"

namespace text {
namespace {

using test::fc_match;
using test::output_of;
using test::shell_quote;

using test::concat;
using test::first_with;
using test::sorted_families;

// The symbol families in their order: six generic slots, then the named ones.
std::vector<std::string> symbol_families(const FontCollection& collection) {
    // Names that are repeated or not installed do no harm: first_with takes the first one that
    // fc-list reports as mapping the character.
    std::vector<std::string> families;
    for (GenericFamily slot :
         {GenericFamily::sans_serif, GenericFamily::system_ui, GenericFamily::serif,
          GenericFamily::emoji, GenericFamily::math, GenericFamily::monospace}) {
        for (FamilyId id : collection.generic_families(slot))
            families.push_back(collection.family(id).name);
    }
    for (const char* name :
         {"Apple Symbols", "Segoe UI Symbol", "Segoe UI Historic", "Arial Unicode MS",
          "Noto Sans Symbols", "Noto Sans Symbols 2", "Noto Sans Symbols2", "Noto Sans Math",
          "DejaVu Sans", "STIX Two Text", "Cambria Math", "LastResort"})
        families.push_back(name);
    return families;
}

// The cluster must begin with a character that decodes, because the result is dereferenced without
// a test.
char32_t first_character(std::string_view cluster) {
    std::size_t at = 0;
    return *base::decode_utf8(cluster, at);
}

TEST(FaceForCluster, FallbackFamiliesAreFontconfigsAnswer) {
    TextContext context(test::system_collection());
    const SharedFontFace span_face = test::installed_face(context, "Liberation Sans");
    ASSERT_TRUE(span_face);
    const std::vector<std::string> han = sorted_families("zh-cn");
    const std::vector<std::string> symbols = symbol_families(context.collection());
    const std::vector<std::string> emoji = {"Noto Color Emoji"};
    // A language's own families come before the Han ones, so a character the first list lacks can
    // still be found in the second. Regional tags are reduced to what fontconfig is asked for:
    // "ar-EG" uses the list of "ar", "zh-Hant" that of "zh-tw". The emoji text has four clusters,
    // a keycap, a flag, a joined family and a heart with its variation selector.
    const struct {
        const char* name;
        std::string paragraph;
        std::optional<std::string> language;
        std::vector<bool> emoji;                           // per cluster
        std::vector<std::vector<std::string>> candidates;  // per cluster; empty: the span face
    } cases[] = {
        {"Han in Japanese",
         "a\u6f22\u5b57",
         "ja",
         {false, false, false},
         {{}, concat(sorted_families("ja"), han), concat(sorted_families("ja"), han)}},
        {"Han in traditional Chinese",
         "\u6f22",
         "zh-Hant",
         {false},
         {concat(sorted_families("zh-tw"), han)}},
        {"Han in Chinese", "\u6f22", "zh", {false}, {concat(sorted_families("zh-cn"), han)}},
        {"Han without a language", "\u6f22", std::nullopt, {false}, {concat(han, han)}},
        {"Arabic in Egypt",
         "\u0645\u0631",
         "ar-EG",
         {false, false},
         {concat(sorted_families("ar"), han), concat(sorted_families("ar"), han)}},
        {"a snowman", "\u2603", "en", {false}, {symbols}},
        {"a heart alone", "\u2764", "en", {false}, {symbols}},
        {"a legacy computing symbol", "\U0001FB00", "en", {false}, {symbols}},
        {"emoji",
         "1\ufe0f\u20e3\U0001F1E9\U0001F1EA\U0001F468\u200d\U0001F469\u200d\U0001F467"
         "\u2764\ufe0f",
         "en",
         {true, true, true, true},
         {emoji, emoji, emoji, emoji}},
    };
    for (const auto& c : cases) {
        RunStyle span;
        span.family = "Liberation Sans";
        span.language = c.language;
        const auto boundaries = base::grapheme_boundaries(c.paragraph);
        // n clusters have n + 1 boundaries. The assertion also keeps the indexing of candidates
        // below in range.
        ASSERT_EQ(boundaries.size() - 1, c.candidates.size()) << c.name;
        for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
            const std::string cluster =
                c.paragraph.substr(boundaries[i], boundaries[i + 1] - boundaries[i]);
            // Only the first character of a cluster is looked up. For the keycap that is the plain
            // digit 1, so it is the emoji flag that takes it out of Liberation Sans.
            const char32_t first = first_character(cluster);
            const SharedFontFace face =
                face_for_cluster(context, span, span_face, first, c.emoji[i]);
            ASSERT_TRUE(face) << c.name << " #" << i;
            // An empty list belongs to the letter "a", which has to come back in the span's own
            // face and not merely in one of the same family.
            if (c.candidates[i].empty()) {
                EXPECT_EQ(face, span_face) << c.name << " #" << i;
            } else {
                // If no candidate maps the character, first_with returns an empty name and the
                // comparison fails.
                EXPECT_EQ(face->family_name, first_with(c.candidates[i], first))
                    << c.name << " #" << i;
            }
        }
    }
    // Without the emoji flag the heart must not turn into a colour glyph, even for a span that
    // names no family or language.
    EXPECT_NE(face_for_cluster(context, RunStyle{}, span_face, U'\u2764', false)->family_name,
              "Noto Color Emoji");
}

TEST(FaceForCluster, SpacesJoinersAndControlsStayInTheSpanFaceMappedOrNot) {
    TextContext context(test::FixtureFonts::get().collection());
    RunStyle span;
    span.family = "Lumora Test Typo";
    const SharedFontFace span_face = select_face(context, span);
    ASSERT_TRUE(span_face);
    for (char32_t c : {U' ', U'\u2003', U'\u200d', U'\u200b', U'\u00ad', U'\n', U'\u0085',
                       U'\u2028', U'\ufeff'}) {
        EXPECT_EQ(face_for_cluster(context, span, span_face, c, false), span_face)
            << std::hex << unsigned(c);
    }
    // An ordinary letter does leave this face, which shows that the characters above stayed
    // because of what they are.
    EXPECT_NE(face_for_cluster(context, span, span_face, U'x', false), span_face);
    // The one entry is that of "x". The characters in the loop returned before anything was
    // stored.
    EXPECT_EQ(context.fallback_cache().entries, 1u);
}

TEST(FaceForCluster, ACharacterNoFaceMapsIsNoneAndCached) {
    TextContext context(test::system_collection());
    const SharedFontFace span_face = test::installed_face(context, "Liberation Sans");
    RunStyle span;
    span.family = "Liberation Sans";
    EXPECT_FALSE(face_for_cluster(context, span, span_face, U'\U0010FFFD', false));
    // Counts are compared with this snapshot, so whatever the first lookup added does not matter.
    const CacheCounts first = context.fallback_cache();
    EXPECT_FALSE(face_for_cluster(context, span, span_face, U'\U0010FFFD', false));
    const CacheCounts second = context.fallback_cache();
    // A search that found nothing is stored too; the repeat is a hit and adds no entry.
    EXPECT_EQ(second.hits, first.hits + 1);
    EXPECT_EQ(second.entries, first.entries);
    // Spans that differ only in width share the entry.
    span.width = 75;
    EXPECT_FALSE(face_for_cluster(context, span, span_face, U'\U0010FFFD', false));
    EXPECT_EQ(context.fallback_cache().hits, first.hits + 2);
}

// The emoji flag outranks the character map. DejaVu Sans maps the heart and keeps it as text, but
// has to give it up once the cluster is an emoji.
TEST(FaceForCluster, AnEmojiClusterLeavesASpanFaceWithoutColourGlyphs) {
    TextContext context(test::system_collection());
    const SharedFontFace span_face = test::installed_face(context, "DejaVu Sans");
    ASSERT_TRUE(span_face && span_face->maps(U'\u2764'));
    RunStyle span;
    span.family = "DejaVu Sans";
    EXPECT_EQ(face_for_cluster(context, span, span_face, U'\u2764', false), span_face);
    const SharedFontFace emoji = face_for_cluster(context, span, span_face, U'\u2764', true);
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->family_name, "Noto Color Emoji");
    EXPECT_TRUE(emoji->colour_glyphs);
    // The face passed in decides, not the family named in the span: a face that already has colour
    // glyphs is kept, although span.family still says DejaVu Sans.
    EXPECT_EQ(face_for_cluster(context, span, emoji, U'\u2764', true), emoji);
}

TEST(ProbeSmallCaps, TellsRealSmallCapitals) {
    // One set of probes serves faces from two contexts and gains an entry for each face.
    SmallCapsProbes probes;
    TextContext fixtures(test::FixtureFonts::get().collection());
    RunStyle run;
    run.family = "Lumora Test Smallcaps";
    const SharedFontFace with = select_face(fixtures, run);
    ASSERT_TRUE(with);
    TextContext system(test::system_collection());
    const SharedFontFace without = test::installed_face(system, "Liberation Sans");
    ASSERT_TRUE(without);
    EXPECT_TRUE(probe_small_caps(*with, probes));
    EXPECT_FALSE(probe_small_caps(*without, probes));
    EXPECT_EQ(probes.size(), 2u);
    // Asking again with the probes already filled must give the same answer.
    EXPECT_TRUE(probe_small_caps(*with, probes));
}

}  // namespace
}  // namespace text
