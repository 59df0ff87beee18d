/*
 * Checks where a caret may stand in UTF-8 text and how far a word step goes, with positions given
 * as byte offsets. Character steps are walked from both ends and must give the same list of stops.
 * Further tables cover snapping an offset back to a character's start, finding the next word end
 * or previous word start, and finding the segment around an offset.
 */
#include "platform/kit/text_boundaries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::kit {
namespace {

// Every character boundary of text, walking forward and backward.
std::vector<std::size_t> forward_stops(std::string_view text) {
    std::vector<std::size_t> stops{0};
    // The assignment inside the call moves the walk on, so the loop ends only if next_grapheme
    // returns a larger offset whenever text remains.
    for (std::size_t at = 0; at < text.size();) stops.push_back(at = next_grapheme(text, at));
    return stops;
}

// Stops are put in at the front, so the list comes out ascending and can be compared with the same
// expected stops as the forward walk.
std::vector<std::size_t> backward_stops(std::string_view text) {
    std::vector<std::size_t> stops{text.size()};
    for (std::size_t at = text.size(); at > 0;)
        stops.insert(stops.begin(), at = previous_grapheme(text, at));
    return stops;
}

struct GraphemeCase {
    const char* name;
    std::string text;
    std::vector<std::size_t> stops;
};

TEST(TextBoundaries, CharacterStepsCoverWholeClusters) {
    // The stops follow from the UTF-8 lengths. The flag is two code points of 4 bytes after a
    // 1-byte letter, so it runs from 1 to 9. The family is three of 4 bytes and two joiners of 3,
    // which makes 18.
    const GraphemeCase cases[] = {
        {"ascii", "abc", {0, 1, 2, 3}},
        {"two-byte letters", "\u00e9t\u00e9", {0, 2, 3, 5}},
        {"combining accent", "e\u0301x", {0, 3, 4}},
        {"flag", "a\U0001F1E9\U0001F1EA", {0, 1, 9}},
        {"joined family", "\U0001F468\u200D\U0001F469\u200D\U0001F467!", {0, 18, 19}},
        {"skin tone", "\U0001F44D\U0001F3FD", {0, 8}},
        {"carriage return line feed", "a\r\nb", {0, 1, 3, 4}},
        {"hangul jamo", "\u1100\u1161\u11A8", {0, 9}},
        {"empty", "", {0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(forward_stops(c.text), c.stops) << c.name;
        EXPECT_EQ(backward_stops(c.text), c.stops) << c.name;
    }
}

TEST(TextBoundaries, FloorSnapsInsideAClusterBack) {
    std::string text = "ae\u0301b";  // a, e + accent (3 bytes), b
    // Offsets 2 and 3 fall on the accent and go back to 1, where the e starts. An offset past the
    // end is taken as the end, here 5.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1},
                                                         {4, 4}, {5, 5}, {99, 5}};
    for (auto [offset, floor] : cases) EXPECT_EQ(grapheme_floor(text, offset), floor) << offset;
    EXPECT_EQ(next_grapheme(text, 99), text.size());
    EXPECT_EQ(previous_grapheme(text, 0), 0u);
}

struct WordCase {
    std::string text;
    std::size_t from;
    // The end of the next word, or the length of the text when no word follows.
    std::size_t next_end;
    // The start of the word before the offset, or 0 when there is none.
    std::size_t previous_start;
};

TEST(TextBoundaries, WordStepsSkipSpacesAndPunctuation) {
    // From 3 in "one, two" the step passes the comma and the space and ends at 8. The apostrophe
    // in "don't" and the point in "3.14" do not split a word. From inside a word, as at 8 in
    // "hello world", the previous start is that word's own, 6.
    const WordCase cases[] = {
        {"hello world", 0, 5, 0},
        {"hello world", 5, 11, 0},
        {"hello world", 6, 11, 0},
        {"hello world", 8, 11, 6},
        {"hello world", 11, 11, 6},
        {"one, two", 3, 8, 0},
        {"one, two", 5, 8, 0},
        {"don't stop", 0, 5, 0},
        {"pi is 3.14 ok", 6, 10, 3},
        {"   ", 1, 3, 0},
        {"\u00e9t\u00e9 \u00fcber", 0, 5, 0},
        {"\u00e9t\u00e9 \u00fcber", 11, 11, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(next_word_end(c.text, c.from), c.next_end) << c.text << " @" << c.from;
        EXPECT_EQ(previous_word_start(c.text, c.from), c.previous_start)
            << c.text << " @" << c.from;
    }
}

// An offset between two segments belongs to the one that starts there, so 5 in "hello world" gives
// the space, {5, 6}. At the very end nothing starts, so 11 gives the last word. A run of two
// spaces is one segment, and an empty text gives an empty range.
TEST(TextBoundaries, SegmentAtIsTheWordOrTheRunAroundTheOffset) {
    const struct {
        std::string text;
        std::size_t at;
        TextRange segment;
    } cases[] = {
        {"hello world", 2, {0, 5}},   {"hello world", 0, {0, 5}}, {"hello world", 5, {5, 6}},
        {"hello world", 11, {6, 11}}, {"a  b", 2, {1, 3}},        {"", 0, {0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(segment_at(c.text, c.at), c.segment) << c.text << c.at;
}

}  // namespace
}  // namespace platform::kit
