/*
 * Checks grapheme_boundaries against hand-worked offsets, then against a loop that steps through
 * random text with next_grapheme.
 */
#include "base/text_boundaries.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/utf8.hpp"

namespace base {
namespace {

TEST(GraphemeBoundaries, ListEveryClusterBoundaryOfTheText) {
    const struct {
        const char* name;
        std::string text;
        // Offsets count UTF-8 bytes and include both 0 and the text size. An "e" with an accent,
        // then "x", is 1 + 2 + 1 bytes, giving 0, 3, 4; the joined family is 4 + 3 + 4 + 3 + 4 =
        // 18.
        std::vector<std::size_t> boundaries;
    } cases[] = {
        {"empty", "", {0}},
        {"ascii", "ab", {0, 1, 2}},
        {"combining accent", "e\u0301x", {0, 3, 4}},
        {"keycap", "1\ufe0f\u20e3", {0, 7}},
        {"flag pair then letter", "\U0001F1E9\U0001F1EAa", {0, 8, 9}},
        {"joined family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", {0, 18}},
        {"carriage return line feed", "\r\n", {0, 2}},
        {"devanagari", "\u0928\u092e\u0938\u094d\u0924\u0947", {0, 3, 6, 18}},
    };
    for (const auto& c : cases) EXPECT_EQ(grapheme_boundaries(c.text), c.boundaries) << c.name;
}

TEST(GraphemeBoundaries, AgreeWithSteppingOnRandomText) {
    const char32_t pieces[] = {U'a',      U'\u0301', U'\u200d', U'\U0001F468', U'\U0001F1E9',
                               U'\r',     U'\n',     U'\u0928', U'\u094d',     U'\ufe0f',
                               U'\u1100', U'\u1161', U' '};
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(3);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int i = 0; i < 10; ++i) append_utf8(text, pieces[pick(random)]);
        std::vector<std::size_t> stepped{0};
        // The assignment inside push_back both records the boundary and advances the loop, which
        // ends when a step reaches the text size.
        for (std::size_t at = 0; at < text.size();) stepped.push_back(at = next_grapheme(text, at));
        EXPECT_EQ(grapheme_boundaries(text), stepped) << quote_text(text);
    }
}

}  // namespace
}  // namespace base
