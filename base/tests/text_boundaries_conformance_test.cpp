// The boundaries against every case of the Unicode test files of the version ICU implements.

#include <gtest/gtest.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <iostream>
#include <memory>

#include "base/testing/unicode_break_tests.hpp"
#include "base/text_boundaries.hpp"
#include "base/utf8.hpp"

namespace base {
namespace {

TEST(BoundaryConformance, GraphemeClustersEqualTheTestFile) {
    for (const auto& c : test::read_break_tests("auxiliary/GraphemeBreakTest.txt"))
        EXPECT_EQ(grapheme_boundaries(c.text), c.boundaries)
            << "line " << c.line << ": " << quote_text(c.text);
}

// Every boundary of ICU's word iterator, called directly.
std::vector<std::size_t> icu_word_boundaries(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    UText* utext = utext_openUTF8(nullptr, text.data(), std::int64_t(text.size()), &status);
    words->setText(utext, status);
    EXPECT_TRUE(U_SUCCESS(status));
    std::vector<std::size_t> boundaries;
    for (std::int32_t at = words->first(); at != icu::BreakIterator::DONE; at = words->next())
        boundaries.push_back(std::size_t(at));
    utext_close(utext);
    return boundaries;
}

// A word-like segment starts and ends at boundaries of the file and holds none inside. Cases
// where ICU's own iterator already differs from the file are listed and left out: ICU's root
// rules do not take ":" as a letter joiner (the file's MidLetter), and that is the only
// difference.
TEST(BoundaryConformance, WordSegmentsAgreeWithTheTestFile) {
    std::vector<std::string> differing;
    for (const auto& c : test::read_break_tests("auxiliary/WordBreakTest.txt")) {
        if (icu_word_boundaries(c.text) != c.boundaries) {
            differing.push_back(c.text);
            continue;
        }
        for (const TextRange& word : word_segments(c.text)) {
            const auto start = std::find(c.boundaries.begin(), c.boundaries.end(), word.start);
            ASSERT_NE(start, c.boundaries.end())
                << "line " << c.line << ": " << quote_text(c.text) << " word at " << word.start;
            ASSERT_NE(start + 1, c.boundaries.end());
            EXPECT_EQ(start[1], word.end)
                << "line " << c.line << ": " << quote_text(c.text) << " word at " << word.start;
        }
    }
    for (const std::string& text : differing) {
        std::cout << "left out, ICU differs: " << quote_text(text) << "\n";
        EXPECT_NE(text.find(':'), std::string::npos) << quote_text(text);
    }
}

TEST(WordSegments, AreTheWordLikeSegmentsOnly) {
    const struct {
        std::string text;
        std::vector<TextRange> words;
    } cases[] = {
        {"", {}},
        {"don't stop, 3.14!", {{0, 5}, {6, 10}, {12, 16}}},
        {"  \u00A0 ", {}},
        {"\u6F22\u5B57", {{0, 6}}},
        {"well-known", {{0, 4}, {5, 10}}},
    };
    for (const auto& c : cases) EXPECT_EQ(word_segments(c.text), c.words) << quote_text(c.text);
}

TEST(LineBreaks, EndAtTheTextEnd) {
    const struct {
        std::string text;
        std::vector<std::size_t> breaks;
    } cases[] = {
        {"", {}},          {"a", {1}}, {"a b", {2, 3}}, {"a\nb", {2, 3}}, {"well-known", {5, 10}},
        {"a\u00A0b", {4}},
    };
    for (const auto& c : cases) EXPECT_EQ(line_breaks(c.text), c.breaks) << quote_text(c.text);
}

}  // namespace
}  // namespace base
