/*
 * Checks how a transcript, held as JSON in a sequence's extras, is read, cleaned, cut and written
 * back. The strict reader answers a fault with an empty transcript, while the edit reader skips
 * what it can't read and keeps the rest. Most results are compared as the list of word texts in
 * order, so a wrong sort, drop or cut shows up as a different list.
 */
#include "document/transcript.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_json.hpp"

namespace document {
namespace {

Sequence with_transcript(const std::string& text) {
    Sequence s = Sequence::create(1, "S", VideoFormat{});
    s.extras.insert("transcript", json(text));
    return s;
}

std::vector<std::string> texts(const Transcript& t) {
    std::vector<std::string> out;
    for (const auto& w : t.words) out.push_back(w.t);
    return out;
}

TEST(Transcript, ReadsObjectsAndArraysAndCleans) {
    // Unknown keys are ignored and a word of zero length (1 to 1) is kept, but a negative start, a
    // blank text or an end before the start drops the word. The rest are sorted by start, so "a"
    // at 1 comes before "b" at 2.
    const Transcript t = read_transcript(with_transcript(
        R"({"language":"english-ish","words":[{"s":2,"e":3,"t":"b","x":1},[1,1,"a"],)"
        R"({"s":-0.1,"e":1,"t":"neg"},{"s":4,"e":5,"t":" "},{"s":6,"e":5,"t":"back"}],"other":1})"));
    // The language is cut to eight characters.
    EXPECT_EQ(t.language, "english-");
    EXPECT_EQ(texts(t), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(t.words[0].s, 1);
    EXPECT_EQ(t.words[0].e, 1);

    const Transcript a = read_transcript(with_transcript(R"(["de",[[0,1,"x"]]])"));
    EXPECT_EQ(a.language, "de");
    EXPECT_EQ(texts(a), (std::vector<std::string>{"x"}));
}

TEST(Transcript, OneUnreadableWordEmptiesItButTheEditFormKeepsTheRest) {
    // The middle word is the bad one in each case: no text, an end given as a string, too few
    // elements, too many. Finding "c" afterwards shows that the edit reader carries on past the
    // fault.
    const std::vector<std::string> cases = {
        R"({"language":"en","words":[{"s":0,"e":1,"t":"a"},{"s":1,"e":2},{"s":2,"e":3,"t":"c"}]})",
        R"({"language":"en","words":[[0,1,"a"],{"s":1,"e":"2","t":"b"},[2,3,"c"]]})",
        R"({"language":"en","words":[[0,1,"a"],[1,2],[2,3,"c"]]})",
        R"({"language":"en","words":[[0,1,"a"],[1,2,"b",4],[2,3,"c"]]})",
    };
    for (const auto& in : cases) {
        const Sequence s = with_transcript(in);
        EXPECT_EQ(read_transcript(s), Transcript{}) << in;
        const Transcript kept = read_transcript_to_edit(s);
        EXPECT_EQ(kept.language, "en") << in;
        EXPECT_EQ(texts(kept), (std::vector<std::string>{"a", "c"})) << in;
    }
    const Sequence bad_language = with_transcript(R"({"language":5,"words":[[0,1,"a"]]})");
    EXPECT_EQ(read_transcript(bad_language), Transcript{});
    EXPECT_EQ(texts(read_transcript_to_edit(bad_language)), (std::vector<std::string>{"a"}));
    // A surplus third element makes the whole array form unreadable.
    EXPECT_EQ(read_transcript(with_transcript(R"(["en",[],3])")), Transcript{});
}

TEST(Transcript, SanitizeKeepsTheFirstWordsThenDrops) {
    Transcript t;
    // Of the 200001 words, the first 200000 are taken before the blank one is dropped, which
    // leaves 199999. Dropping blanks first would leave 200000.
    t.words.push_back({0, 1, "\t"});
    for (int i = 1; i <= 200000; ++i) t.words.push_back({double(i), double(i), "w"});
    sanitize_transcript(t);
    EXPECT_EQ(t.words.size(), 199999u);

    Transcript order;
    // Words with equal starts keep their input order, and -0.0 counts as equal to 0.0.
    order.words = {{2, 3, "late"},
                   {-0.0, 1, "minus zero"},
                   {0.0, 1, "zero"},
                   {2, 4, "late too"},
                   {1, 1, std::string(150, 'x')}};
    sanitize_transcript(order);
    EXPECT_EQ(texts(order), (std::vector<std::string>{"minus zero", "zero", std::string(100, 'x'),
                                                      "late", "late too"}));
}

TEST(Transcript, RemovingARangeKeepsEdgesAndShiftsLaterWords) {
    Transcript t;
    // Overlaps of half a microsecond at either edge are tolerated, and such words keep their full
    // length. Words after the cut move back by its length of 1, so 2.9999995 becomes 1.9999995 and
    // 4 becomes 3.
    t.words = {{1.5, 2.0000005, "edge before"},
               {1.5, 2.5, "overlap"},
               {2.5, 2.7, "inside"},
               {2.9999995, 3.5, "edge after"},
               {4, 5, "later"}};
    remove_transcript_range(t, 2.0, 3.0);
    EXPECT_EQ(texts(t), (std::vector<std::string>{"edge before", "edge after", "later"}));
    EXPECT_DOUBLE_EQ(t.words[0].e, 2.0000005);
    EXPECT_DOUBLE_EQ(t.words[1].s, 1.9999995);
    EXPECT_DOUBLE_EQ(t.words[1].e, 2.5);
    EXPECT_DOUBLE_EQ(t.words[2].s, 3);

    Transcript backwards;
    backwards.words = {
        {0, 1, "before"}, {2.5, 2.6, "between"}, {0.5, 3.5, "across"}, {4, 5, "after"}};
    // With the bounds reversed nothing is shifted, and the word that spans both of them is
    // dropped.
    remove_transcript_range(backwards, 3.0, 2.0);
    EXPECT_EQ(texts(backwards), (std::vector<std::string>{"before", "between", "after"}));
    EXPECT_EQ(backwards.words[1].s, 2.5);
    EXPECT_EQ(backwards.words[2].s, 4);
}

TEST(Transcript, WritesObjectsOrRemovesTheKey) {
    // The stored value starts as a bare number, so writing has to replace it whatever its type.
    Sequence s = with_transcript("1");
    Transcript t;
    t.language = "en";
    t.words = {{0, 0.5, " hi"}};
    write_transcript(t, s);
    EXPECT_EQ(base::write_json(*s.extras.find("transcript")),
              R"({"language":"en","words":[{"s":0.0,"e":0.5,"t":" hi"}]})");
    EXPECT_EQ(read_transcript(s), t);
    // Without words the key goes away, even though the language is still set.
    t.words.clear();
    write_transcript(t, s);
    EXPECT_FALSE(s.extras.contains("transcript"));
}

// An edit that starts from the edit form and writes back loses only the unreadable word.
TEST(Transcript, AnEditOfADamagedTranscriptKeepsTheReadableWords) {
    Sequence s = with_transcript(R"({"language":"en","words":[[0,1,"a"],[1,2],[3,4,"c"]]})");
    Transcript t = read_transcript_to_edit(s);
    // "a" ends exactly at the start of the cut and stays; "c" moves from 3 to 2.
    remove_transcript_range(t, 1, 2);
    write_transcript(t, s);
    EXPECT_EQ(base::write_json(*s.extras.find("transcript")),
              R"({"language":"en","words":[{"s":0.0,"e":1.0,"t":"a"},{"s":2.0,"e":3.0,"t":"c"}]})");
}

}  // namespace
}  // namespace document
