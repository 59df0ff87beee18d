// Word edges on the level envelope, against a numpy reference; chunk splits in sox's pink noise.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "speech/speech_steps.hpp"

namespace ml::speech {
namespace {

using base::test::run_command;

// Repeatable pink noise from sox at 16 kHz.
std::vector<float> pink_noise(const base::test::ScratchDir& dir, double seconds) {
    auto path = dir / "noise.f32";
    // With -R sox seeds its generator the same way on each run, so the samples repeat. The
    // trailing 2>&1 puts sox's own messages into the output that a failure prints.
    auto run = run_command("sox -R -n -r 16000 -c 1 -t f32 " + path.string() + " synth " +
                           std::to_string(seconds) + " pinknoise vol 0.5 2>&1");
    // A function that returns a value can't use ASSERT, so a failed run is recorded here and the
    // code goes on with what the file holds.
    EXPECT_EQ(run.status, 0) << run.output;
    std::string bytes = base::test::read_file(path);
    // Division drops a trailing partial float. The bytes are copied rather than cast because a
    // string's storage need not be aligned for floats.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(SpeechChunksInNoise, AQuietTenthOfASecondAt85SecondsIsTheSplit) {
    base::test::ScratchDir dir;
    std::vector<float> samples = pink_noise(dir, 120);
    ASSERT_EQ(samples.size(), 1'920'000u);
    // At 16 kHz, 85 s is sample 1,360,000 and 0.1 s is 1,600 samples. The expected split,
    // 1,360,800, is the middle of that stretch.
    for (std::size_t i = 1'360'000; i < 1'361'600; ++i) samples[i] *= 0.01f;
    auto chunks = split_into_chunks(samples);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].second, 1'360'800u);
}

// Writes one array per segment, holding a [start,end] pair per word, such as [[[0,0.5],[0.75,1]]].
// Segment edges are left out.
std::string words_json(const std::vector<SpeechSegment>& segments) {
    std::string out = "[";
    char pair[64];
    for (const SpeechSegment& segment : segments) {
        // Only the opening bracket is there before the first segment, so a longer string means a
        // comma is due.
        if (out.size() > 1) out += ",";
        out += "[";
        for (std::size_t i = 0; i < segment.words.size(); ++i) {
            // 17 significant digits bring a double back unchanged, which the exact comparisons
            // with the reference rely on. A pair takes at most 52 characters and the terminator,
            // so 64 bytes hold it.
            std::snprintf(pair, sizeof pair, "%s[%.17g,%.17g]", i ? "," : "",
                          segment.words[i].start, segment.words[i].end);
            out += pair;
        }
        out += "]";
    }
    return out + "]";
}

// Noise with silent stretches, and words placed at random around and across them.
TEST(SpeechWordEdges, MatchANumpyReference) {
    base::test::ScratchDir dir;
    std::vector<float> samples = pink_noise(dir, 20);
    std::mt19937 random(7);
    for (int gap = 0; gap < 12; ++gap) {
        // 20 s gives 320,000 samples, so the unsigned subtraction can't wrap and a gap starts at
        // 312,000 at the latest.
        std::size_t from =
            std::uniform_int_distribution<std::size_t>(0, samples.size() - 8000)(random);
        std::size_t length = std::uniform_int_distribution<std::size_t>(800, 8000)(random);
        // Gaps 0, 3, 6 and 9 become digital zero and the other eight very quiet noise. Where gaps
        // overlap, their factors multiply.
        float level = gap % 3 == 0 ? 0.f : 0.003f;
        for (std::size_t i = from; i < std::min(samples.size(), from + length); ++i) {
            samples[i] *= level;
        }
    }
    std::vector<SpeechSegment> segments;
    // Words may begin before time zero and run past the 20 s of sound, so edges outside the
    // samples are covered too.
    double at = -0.05;
    std::uniform_real_distribution<double> step(0.0, 0.6), length(0.0, 0.8);
    while (at < 20.5) {
        SpeechSegment segment;
        for (int w = 0; w < 5 && at < 20.5; ++w) {
            double start = at + step(random);
            // Some words begin before the word before them ends.
            if (w == 3) start -= 0.3;
            double end = start + length(random);
            // The loop condition has just been tested by the outer while, so each segment gets at
            // least one word.
            segment.words.push_back({.text = "w", .start = start, .end = end, .score = 1});
            at = end;
        }
        segments.push_back(segment);
    }
    base::test::write_file(dir / "samples.f32",
                           std::string_view(reinterpret_cast<const char*>(samples.data()),
                                            samples.size() * sizeof(float)));
    // Must be written before refine_word_edges runs, since that changes the segments in place and
    // the reference needs the old edges.
    base::test::write_file(dir / "words.json", words_json(segments));

    auto run = run_command(std::string(LUMORA_PYTHON) + " " + LUMORA_ML_SCRIPTS +
                           "/word_edges_reference.py " + (dir / "samples.f32").string() + " " +
                           (dir / "words.json").string());
    ASSERT_EQ(run.status, 0) << run.output;
    refine_word_edges(samples, segments);
    std::istringstream reference(run.output);
    std::string kind;
    double start = 0, end = 0;
    std::size_t moved = 0;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        // The reference prints an S record for each segment, followed by a W record for each of
        // its words, in input order. Edges are compared exactly, with no tolerance.
        ASSERT_TRUE(reference >> kind >> start >> end);
        ASSERT_EQ(kind, "S");
        EXPECT_EQ(segments[s].start, start) << s;
        EXPECT_EQ(segments[s].end, end) << s;
        for (std::size_t w = 0; w < segments[s].words.size(); ++w) {
            ASSERT_TRUE(reference >> kind >> start >> end);
            ASSERT_EQ(kind, "W");
            EXPECT_EQ(segments[s].words[w].start, start) << s << " " << w;
            EXPECT_EQ(segments[s].words[w].end, end) << s << " " << w;
            // Counts the words compared, whether or not their edges changed, so that an almost
            // empty comparison can't pass.
            ++moved;
        }
    }
    // Anything left to read means the reference saw more segments or words than this test holds.
    EXPECT_FALSE(reference >> kind);
    EXPECT_GT(moved, 20u);
}

TEST(SpeechWordEdges, LimitsOfTheEndsAndSilence) {
    // 1 s of sound, loud from 0.2 s to 0.9 s.
    std::vector<float> samples(16000, 0.f);
    // Alternating signs at a fixed size keep the level constant through the loud part, so its only
    // edges are at 0.2 s and 0.9 s.
    for (std::size_t i = 3200; i < 14400; ++i) samples[i] = (i % 2 ? 0.5f : -0.5f);
    auto words = [](std::vector<std::pair<double, double>> edges) {
        SpeechSegment segment;
        for (auto [s, e] : edges) segment.words.push_back({.text = "w", .start = s, .end = e});
        return std::vector<SpeechSegment>{segment};
    };
    // Both lists must have the same length: the words are built from `before`, but the checks
    // below index them by `after`.
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> before, after;
    };
    // In the expected values 0.2 and 0.9 are the edges of the sound, and 0.5 is the second word's
    // start, which caps the first word's end unless it already lay beyond.
    const Case cases[] = {
        {"start moves onto the sound, end runs to the next start",
         {{0.1, 0.3}, {0.5, 0.6}},
         {{0.2, 0.5}, {0.5, 0.9}}},
        {"an end beyond the next start stays", {{0.3, 0.7}, {0.5, 0.6}}, {{0.3, 0.7}, {0.5, 0.9}}},
        {"the last word stops at the duration", {{0.85, 0.87}}, {{0.85, 0.9}}},
        {"at most 1 s past the old end", {{0.25, 0.26}}, {{0.25, 0.9}}},
        {"a word in silence stays", {{0.92, 0.95}}, {{0.92, 0.95}}},
    };
    for (const Case& c : cases) {
        auto segments = words(c.before);
        refine_word_edges(samples, segments);
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_NEAR(segments[0].words[i].start, c.after[i].first, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(segments[0].words[i].end, c.after[i].second, 1e-9) << c.name << " " << i;
        }
    }
    // No sound at all: nothing moves.
    auto segments = words({{0.1, 0.2}});
    refine_word_edges(std::vector<float>(16000, 0.f), segments);
    // Compared exactly, unlike the cases above, because untouched edges must keep their very bits.
    EXPECT_EQ(segments[0].words[0].start, 0.1);
    EXPECT_EQ(segments[0].words[0].end, 0.2);
}

}  // namespace
}  // namespace ml::speech
