/*
 * Checks captions_from_words, which joins timed words into cues and snaps the cue times to frames.
 * The small tests pass hand-made words through at_25 and compare either whole captions or, where
 * only the grouping matters, their texts. Further tests cover rates without frames and a stored
 * transcript turned into a segment. The last test sends random words both to the code and to a
 * Python oracle and expects equal captions, so the doubles must reach the oracle unrounded.
 */
#include "interchange/captions_from_words.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "caption_testing.hpp"
#include "oracle.hpp"

namespace interchange {
namespace {

using base::Time;
using document::SpeechSegment;
using document::SpeechWord;
using test::Captions;

SpeechSegment segment(std::vector<SpeechWord> words) {
    SpeechSegment s;
    s.words = std::move(words);
    return s;
}

document::Caption caption(Time start, Time end, std::string text) {
    return {start, end, std::move(text), std::nullopt};
}

Captions at_25(std::vector<SpeechWord> words) {
    const std::vector<SpeechSegment> segments = {segment(std::move(words))};
    return captions_from_words(segments, 25, 1);
}

std::vector<std::string> texts(const Captions& captions) {
    std::vector<std::string> out;
    for (const auto& c : captions) out.push_back(c.text);
    return out;
}

TEST(CaptionsFromWords, NoWordsNoCaptions) {
    EXPECT_TRUE(captions_from_words({}, 25, 1).empty());
    const std::vector<SpeechSegment> empty(3);
    EXPECT_TRUE(captions_from_words(empty, 25, 1).empty());
}

TEST(CaptionsFromWords, GroupsAndSnaps) {
    // 0.9 s is 22.5 frames; the half goes up.
    EXPECT_EQ(at_25({{"Hello", 0.0, 0.4}, {"world.", 0.5, 0.9}}),
              (Captions{caption({0, 1}, {23, 25}, "Hello world.")}));
    // Both ends snap to frame 25; the end goes one frame past the start.
    EXPECT_EQ(at_25({{"a", 1.0, 1.01}}), (Captions{caption({1, 1}, {26, 25}, "a")}));
    // Half a frame snaps up; a negative start is 0.
    EXPECT_EQ(at_25({{"a", 0.02, 0.02}}), (Captions{caption({1, 25}, {2, 25}, "a")}));
    EXPECT_EQ(at_25({{"a", -3.0, 0.6}}), (Captions{caption({0, 1}, {3, 5}, "a")}));
    // 1.0 s is 29.97 frames at 30000/1001 and snaps to frame 30, which starts at 30 * 1001/30000 =
    // 1001/1000 s.
    const std::vector<SpeechSegment> ntsc = {segment({{"a", 1.0, 2.0}})};
    EXPECT_EQ(captions_from_words(ntsc, 30000, 1001).front().start, (Time{1001, 1000}));
}

TEST(CaptionsFromWords, CueLimits) {
    // With the joining space, 40 and 1 characters make 42, and 40 and 2 make 43.
    const std::string forty = std::string(40, 'x');
    struct Case {
        const char* name;
        std::vector<SpeechWord> words;
        std::vector<std::string> expected;
    };
    // The 6 s rows keep their pauses at 0.5 s, below the 0.7 s that would split them, and the row
    // of accented letters has 20 + 1 + 21 = 42 characters in 83 bytes. Empty words still get their
    // joining space, so two of them between "Hello" and "there" leave three spaces.
    const Case cases[] = {
        {"a pause of exactly 0.7 s", {{"a", 0.5, 1.0}, {"b", 1.7, 2.0}}, {"a b"}},
        {"a longer pause", {{"a", 0.5, 1.0}, {"b", 1.75, 2.0}}, {"a", "b"}},
        {"a cue of exactly 6 s", {{"a", 1.0, 2.0}, {"b", 2.5, 3.0}, {"c", 3.5, 7.0}}, {"a b c"}},
        {"a longer cue", {{"a", 1.0, 2.0}, {"b", 2.5, 3.0}, {"c", 3.5, 7.25}}, {"a b", "c"}},
        {"exactly 42 characters", {{forty, 0, 0.1}, {"y", 0.1, 0.2}}, {forty + " y"}},
        {"43 characters", {{forty, 0, 0.1}, {"yz", 0.1, 0.2}}, {forty, "yz"}},
        {"characters, not bytes",
         {{"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
           "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
           0, 0.1},
          {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
           "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
           0.1, 0.2}},
         {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
          "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9 "
          "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
          "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"}},
        {"a word longer than 42 characters",
         {{"a", 0, 0.1}, {std::string(43, 'w'), 0.1, 0.2}, {"b", 0.2, 0.3}},
         {"a", std::string(43, 'w'), "b"}},
        {"sentence ends", {{"etc.", 0, 0.1}, {"and", 0.1, 0.2}, {"then", 0.2, 0.3}}, {"etc.", "and then"}},
        {"the other sentence ends",
         {{"a!", 0, 0.1}, {"b?", 0.1, 0.2}, {"c\u2026", 0.2, 0.3}, {"d", 0.3, 0.4}},
         {"a!", "b?", "c\u2026", "d"}},
        {"a quotation mark after the question mark",
         {{"\"why?\"", 0, 0.1}, {"he", 0.1, 0.2}}, {"\"why?\" he"}},
        {"two empty words", {{"Hello", 0, 0.1}, {"", 0.1, 0.2}, {"", 0.2, 0.3}, {"there", 0.3, 0.4}},
         {"Hello   there"}},
        {"an empty word opens a cue", {{"", 0, 0.1}, {"a", 0.9, 1.0}}, {"", "a"}},
        {"NaN compares as false", {{"a", 0, 1.0}, {"b", NAN, NAN}, {"c", 1.1, 1.2}}, {"a b c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(at_25(c.words)), c.expected) << c.name;
}

TEST(CaptionsFromWords, OverlappingWordsAndOddTimes) {
    // The cue's end does not move back; NaN ends give way to the other end.
    EXPECT_EQ(at_25({{"a", 0.0, 2.0}, {"b", 0.5, 1.0}}), (Captions{caption({0, 1}, {2, 1}, "a b")}));
    EXPECT_EQ(at_25({{"a", 0.0, NAN}, {"b", 0.5, 1.0}}), (Captions{caption({0, 1}, {1, 1}, "a b")}));
    // With no usable time at all the cue starts at 0 and lasts the minimum of one frame.
    EXPECT_EQ(at_25({{"a", NAN, NAN}}), (Captions{caption({0, 1}, {1, 25}, "a")}));
    const double inf = std::numeric_limits<double>::infinity();
    const Captions infinite = at_25({{"a", inf, inf}});
    ASSERT_EQ(infinite.size(), 1u);
    // The largest whole second is the largest frame, max / 25 s; a frame after it is halved.
    EXPECT_EQ(infinite[0].start, (Time{std::numeric_limits<std::int64_t>::max(), 25}));
    // 2^63/25 does not fit in 64 bits; half of each part, 2^62 over 12, reduces to 2^60 over 3.
    EXPECT_EQ(infinite[0].end, (Time{std::int64_t{1} << 60, 3}));
}

TEST(CaptionsFromWords, ARateWithoutFramesKeepsMicroseconds) {
    const std::vector<SpeechSegment> words = {
        segment({{"a", 0.0000014, 0.0000016}, {"b.", 0.5, 1.25}, {"c", 2.0, 1.0}})};
    // A zero in either part of the rate means no frame grid. The start of 1.4 microseconds rounds
    // to 1, and "c", which ends before it starts, keeps its end of 1 s, with no frame to push it
    // past the start.
    for (const auto& [num, den] : {std::pair{0u, 1u}, {25u, 0u}, {0u, 0u}})
        EXPECT_EQ(captions_from_words(words, num, den),
                  (Captions{caption({1, 1000000}, {5, 4}, "a b."), caption({2, 1}, {1, 1}, "c")}))
            << num << "/" << den;
}

TEST(CaptionsFromWords, AStoredTranscriptIsOneSegment) {
    document::Transcript transcript;
    // A transcript's word lists its text last and a SpeechWord first; segment_of also fills the
    // fourth field with 1.
    transcript.words = {{0.0, 0.4, "Hello"}, {0.5, 0.9, "world."}};
    const SpeechSegment s = segment_of(transcript);
    EXPECT_EQ(s.words, (std::vector<SpeechWord>{{"Hello", 0.0, 0.4, 1}, {"world.", 0.5, 0.9, 1}}));
    EXPECT_EQ(captions_from_words({&s, 1}, 25, 1), (Captions{caption({0, 1}, {23, 25}, "Hello world.")}));
}

// Hexadecimal notation gives the double's exact value, so the oracle rounds the same number as the
// code; a decimal with few digits could move a time across a half frame.
std::string hex_float(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

TEST(CaptionsFromWords, MatchesAnExactReference) {
    // Two 30-letter pieces make 61 characters and the 45-letter one is too long alone, so the
    // 42-character limit is met often, besides the sentence ends and the empty word.
    static const std::vector<std::string> pieces = {"so", "we", "film", "\u00e9t\u00e9", "ok.", "why?",
                                                    "wow!", "and\u2026", "", "\u4e2d\u6587",
                                                    std::string(30, 'l'), std::string(45, 'L')};
    // The fixed seed repeats the run; another standard library may draw other numbers, which does
    // no harm as the expected captions come from the same input.
    std::mt19937 rng(40);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(rng);
    };
    for (const auto& [num, den] :
         {std::pair{24000u, 1001u}, {25u, 1u}, {30000u, 1001u}, {60u, 1u}}) {
        SCOPED_TRACE(std::to_string(num) + "/" + std::to_string(den));
        std::vector<SpeechSegment> segments;
        std::string input = std::to_string(num) + " " + std::to_string(den) + "\n";
        double at = uniform(-0.5, 2.0);
        for (int s = 0; s < 40; ++s) {
            SpeechSegment& seg = segments.emplace_back();
            // From 0 to 11 words: a segment may be empty, and then no line of the input bears its
            // number.
            for (int w = int(uniform(0, 12)); w > 0; --w) {
                // The time runs on across segments and may step back by up to 0.3 s, so words
                // overlap; an end may lie up to 0.05 s before its start.
                at += uniform(-0.3, 1.0);
                const SpeechWord word{pieces[std::size_t(uniform(0, double(pieces.size())))], at,
                                      at + uniform(-0.05, 1.2), 0.5f};
                seg.words.push_back(word);
                input += std::to_string(s) + " " + hex_float(word.start) + " " +
                         hex_float(word.end) + " " + test::to_hex(word.text) + "\n";
            }
        }
        Captions expected;
        for (const auto& line : test::lines_of(test::run_oracle("captions_from_words.py", input))) {
            std::istringstream fields(line);
            std::int64_t sn, sd, en, ed;
            std::string text;
            fields >> sn >> sd >> en >> ed >> text;
            expected.push_back(caption({sn, sd}, {en, ed}, test::from_hex(text)));
        }
        // Keeps a run with almost no cues from passing as a match.
        ASSERT_GT(expected.size(), 50u);
        EXPECT_EQ(captions_from_words(segments, num, den), expected);
    }
}

}  // namespace
}  // namespace interchange
