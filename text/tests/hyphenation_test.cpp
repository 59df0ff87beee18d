/*
 * Checks hyphenation along its two routes: Romanian words go through hyphenate_word, which works
 * from syllable rules, and the other languages through dictionary_hyphenation_points. The rules
 * are held against points written out by hand, the dictionaries against pyphen and libhyphen on
 * the same words. Points count characters before a break, so words are turned into code points
 * first.
 */
#include "text/hyphenation.hpp"

#include <gtest/gtest.h>

#include "base/utf8.hpp"
#include "hyphenation_oracles.hpp"

namespace text {
namespace {

using Points = std::vector<std::uint32_t>;

TEST(HyphenationLanguage, MatchesExactlyTheTenTwoLetterCodes) {
    using L = HyphenationLanguage;
    const std::pair<const char*, std::optional<L>> cases[] = {
        {"cs", L::czech},  {"nl", L::dutch},     {"en", L::english}, {"fr", L::french},
        {"de", L::german}, {"hu", L::hungarian}, {"it", L::italian}, {"pl", L::polish},
        {"sk", L::slovak}, {"es", L::spanish},   {"en-US", {}},      {"EN", {}},
        {"ro", {}},        {"sv", {}},           {"pt", {}},         {"", {}},
        {"e", {}},         {"eng", {}},
    };
    for (const auto& [code, language] : cases)
        EXPECT_EQ(hyphenation_language(code), language) << code;
}

TEST(RomanianHyphenation, FollowsTheSyllableRules) {
    const std::pair<const char*, Points> cases[] = {
        {"aplicare", {1, 4, 6}},
        {"sculptor", {5}},
        {"astru", {2}},
        {"chemare", {3, 5}},
        {"ghind\u0103", {4}},
        {"oaie", {}},
        {"APLICARE", {1, 4, 6}},
        {"", {}},
        {"brr", {}},
        {"\u00CEmp\u0103rat", {2, 4}},
        {"ambi\u021Bie", {2, 4}},
        // "nct" keeps its first two consonants together, "mpț" too; four split after the first.
        {"punctul", {4}},
        {"\u00EEmp\u021Bit", {3}},
        {"ekstra", {2}},
        // A stop before l or r begins the next syllable with it; other pairs split.
        {"capra", {2}},
        {"arma", {2}},
    };
    for (const auto& [word, points] : cases)
        EXPECT_EQ(hyphenate_word(word_code_points(word)), points) << word;
}

TEST(RomanianHyphenation, LetterUnitsJoinChAndGh) {
    const LetterUnits letters = letter_units(word_code_points("Ghicheu"));
    // The fields are first character, number of characters, and whether the unit is a vowel. "Gh"
    // fills characters 0 and 1, so the "i" starts at 2.
    const std::vector<LetterUnit> units = {
        {0, 2, false}, {2, 1, true}, {3, 2, false}, {5, 1, true}, {6, 1, true}};
    EXPECT_EQ(letters.units, units);
    // The texts come out in lower case, the capital G included.
    const std::vector<std::string> texts = {"gh", "i", "ch", "e", "u"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(syllable_unit_text(letters, i), texts[i]);
}

TEST(DictionaryHyphenation, EqualsPyphenAndLibhyphenOnTheWordLists) {
    for (const std::string& code : test::dictionary_codes) {
        const auto language = hyphenation_language(code);
        // The language is dereferenced below, so a code without a language or dictionary has to
        // end the test here.
        ASSERT_TRUE(language && hyphenation_dictionary_available(*language)) << code;
        const std::string file = test::dictionary_file(code);
        base::test::ScratchDir scratch;
        const bool unclosed = test::unclosed_dictionary(code);
        // The closed copy lies in the scratch folder, which is declared earlier and so outlives
        // the loading.
        const test::DirectDictionary direct(
            unclosed ? test::closed_by_substrings_pl(file, scratch.path()) : file);
        std::optional<test::DirectDictionary> as_shipped;
        if (unclosed) as_shipped.emplace(file);
        // The minimums are read from the file as shipped, the same file that pyphen is given, so
        // both sides leave the same number of characters at the word's ends.
        const test::DirectDictionary& minimums = unclosed ? *as_shipped : direct;
        const auto words = test::word_list(code);
        const auto expected =
            test::pyphen_points(file, minimums.left_min(), minimums.right_min(), words);
        std::size_t lost_as_shipped = 0;
        // pyphen_points reports a wrong number of answers without stopping the test, hence the
        // second bound.
        for (std::size_t i = 0; i < words.size() && i < expected.size(); ++i) {
            const auto characters = word_code_points(words[i]);
            const Points ours = dictionary_hyphenation_points(*language, characters);
            EXPECT_EQ(ours, expected[i]) << code << " " << words[i] << " (pyphen)";
            EXPECT_EQ(ours, direct.points(words[i], characters.size()))
                << code << " " << words[i] << " (libhyphen)";
            if (unclosed && as_shipped->points(words[i], characters.size()) != expected[i])
                ++lost_as_shipped;
        }
        // Unclosed, libhyphen loses points.
        if (unclosed) {
            // This shows that closing the patterns matters: if the shipped file gave pyphen's
            // points for the whole list, the comparison above could not tell a closed dictionary
            // from an unclosed one.
            EXPECT_GT(lost_as_shipped, 0u) << code;
        }
    }
}

TEST(DictionaryHyphenation, CapitalsGetThePointsOfTheLowerCaseWord) {
    for (const std::string& word : test::word_list("de")) {
        std::vector<char32_t> capitalised = word_code_points(word);
        // A lower-case letter lies 32 above its capital here: k is 107 and K is 75.
        capitalised[0] = capitalised[0] == U'\u00FC' ? U'\u00DC' : capitalised[0] - 32;
        EXPECT_EQ(
            dictionary_hyphenation_points(HyphenationLanguage::german, capitalised),
            dictionary_hyphenation_points(HyphenationLanguage::german, word_code_points(word)))
            << word;
    }
    // Two empty lists would also compare equal, so one capitalised word has to have points.
    EXPECT_FALSE(
        dictionary_hyphenation_points(HyphenationLanguage::german, word_code_points("Krankenhaus"))
            .empty());
}

// One character that the dictionary's set cannot express takes the points from the whole word,
// even from the part before it.
TEST(DictionaryHyphenation, CharactersOutsideTheCharacterSetGiveNoPoints) {
    // ő is not in ISO 8859-1 (German) but in ISO 8859-2 (Czech); œ only in UTF-8 (French).
    EXPECT_TRUE(dictionary_hyphenation_points(HyphenationLanguage::german,
                                              word_code_points("krankenhaus\u0151"))
                    .empty());
    EXPECT_FALSE(dictionary_hyphenation_points(HyphenationLanguage::french,
                                               word_code_points("man\u0153uvrer"))
                     .empty());
    EXPECT_TRUE(dictionary_hyphenation_points(HyphenationLanguage::czech,
                                              word_code_points("republika\u6F22"))
                    .empty());
    // An empty word is accepted and has no points.
    EXPECT_TRUE(dictionary_hyphenation_points(HyphenationLanguage::english, {}).empty());
}

}  // namespace
}  // namespace text
