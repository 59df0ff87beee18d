#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <limits>

#include "ml/speech/speech_engine.hpp"
#include "speech/recording_progress.hpp"
#include "speech/scripted_engine.hpp"
#include "speech/speech_steps.hpp"

namespace ml::speech {
namespace {

using models::ModelError;
using test::RecordingProgress;
using test::ScriptedBackend;
using test::ScriptedRun;

EngineToken token(std::string text, std::int64_t t0, std::int64_t t1, float p = 0.5f,
                  std::int64_t dtw = -1, int id = 100) {
    return {.id = id, .text = std::move(text), .t0 = t0, .t1 = t1, .t_dtw = dtw, .p = p};
}

EngineSegment segment_of(std::vector<EngineToken> tokens, std::int64_t t0 = 0,
                         std::int64_t t1 = 100) {
    return {.text = std::nullopt, .t0 = t0, .t1 = t1, .no_speech_prob = 0, .tokens = tokens};
}

// Zero samples of any length, mapped rather than allocated.
class ZeroSamples {
  public:
    explicit ZeroSamples(std::size_t count) : bytes_(count * sizeof(float)) {
        data_ =
            mmap(nullptr, bytes_, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        EXPECT_NE(data_, MAP_FAILED);
    }
    ~ZeroSamples() { munmap(data_, bytes_); }
    std::span<const float> span() const {
        return {static_cast<const float*>(data_), bytes_ / sizeof(float)};
    }

  private:
    std::size_t bytes_;
    void* data_;
};

TEST(SpeechInput, ChecksInOrder) {
    ZeroSamples six_hours(max_speech_samples + 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> some(1000, 0.f);
    auto with = [&](std::size_t at, float value) {
        std::vector<float> samples = some;
        samples[at] = value;
        return samples;
    };
    std::vector<float> nan_first = with(0, nan), inf_mid = with(500, inf),
                       ninf_last = with(999, -inf);
    struct Case {
        std::span<const float> samples;
        std::optional<std::string_view> language;
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {{}, std::nullopt, "no audio"},
        {six_hours.span().first(max_speech_samples), std::nullopt, std::nullopt},
        {six_hours.span(), std::nullopt, "the recording is longer than six hours"},
        {nan_first, std::nullopt, "the audio holds samples that are not numbers"},
        {inf_mid, std::nullopt, "the audio holds samples that are not numbers"},
        {ninf_last, "EN", "the audio holds samples that are not numbers"},
        {some, "EN", "unknown language EN"},
        {some, "eng", "unknown language eng"},
        {some, "e1", "unknown language e1"},
        {some, "", "unknown language "},
        {some, "xx", std::nullopt},
        {some, "hu", std::nullopt},
    };
    for (const Case& c : cases) {
        auto error = check_speech_input(c.samples, c.language);
        if (c.error) {
            ASSERT_TRUE(error) << *c.error;
            EXPECT_EQ(*error, ModelError(ModelError::Kind::Input, *c.error));
        } else {
            EXPECT_FALSE(error) << c.samples.size() << " " << error->display();
        }
    }
}

TEST(SpeechInput, RefusedBeforeAnyState) {
    ScriptedBackend backend({ScriptedRun{}});
    SpeechEngine engine(std::shared_ptr<const SpeechBackend>(&backend, [](auto*) {}));
    RecordingProgress progress;
    std::vector<float> samples(100, 0.f);
    auto result = engine.transcribe(samples, "eng", progress);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display(), "the input is not usable: unknown language eng");
    EXPECT_EQ(backend.states_made(), 0);
    EXPECT_TRUE(progress.reports().empty());
}

TEST(SpeechChunks, SplitsInTheQuietestTenthOfASecond) {
    std::vector<float> loud(1'600'001, 0.25f);
    std::vector<float> silent_window = std::vector<float>(2'000'000, 0.5f);
    std::fill(silent_window.begin() + 1'280'000, silent_window.begin() + 1'440'000, 0.f);
    std::vector<float> quiet_at_85 = std::vector<float>(2'000'000, 0.5f);
    std::fill(quiet_at_85.begin() + 1'360'000, quiet_at_85.begin() + 1'361'600, 0.01f);

    auto chunks = split_into_chunks(std::vector<float>(1'600'000, 0.25f));
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].first, 0u);
    EXPECT_EQ(chunks[0].second, 1'600'000u);

    chunks = split_into_chunks(loud);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_GE(chunks[0].second, 1'280'800u);
    EXPECT_LE(chunks[0].second, 1'439'200u);
    EXPECT_EQ(chunks[1], std::make_pair(chunks[0].second, std::size_t(1'600'001)));

    chunks = split_into_chunks(silent_window);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].second, 1'280'800u);

    chunks = split_into_chunks(quiet_at_85);
    EXPECT_EQ(chunks[0].second, 1'360'800u);
}

TEST(SpeechChunks, LongRecordingsGiveChunksOfEightyToNinetySeconds) {
    std::vector<float> samples(10'000'000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(std::sin(double(i) * 0.37));
    auto chunks = split_into_chunks(samples);
    std::size_t at = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].first, at);
        std::size_t length = chunks[i].second - chunks[i].first;
        if (i + 1 < chunks.size()) {
            EXPECT_GE(length, 1'280'800u);
            EXPECT_LE(length, 1'439'200u);
        } else {
            EXPECT_LE(length, 1'600'000u);
        }
        at = chunks[i].second;
    }
    EXPECT_EQ(at, samples.size());
}

TEST(SpeechWords, TokensIntoWords) {
    struct Case {
        const char* name;
        std::vector<EngineToken> tokens;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"punctuation joins",
         {token(" Hello", 0, 10), token(",", 10, 12), token(" world", 12, 30), token(" .", 30, 31)},
         {"Hello,", "world."}},
        {"a suffix without a space joins",
         {token(" don", 0, 10), token("n't", 10, 20), token(" go", 20, 30)},
         {"donn't", "go"}},
        {"punctuation first starts a word",
         {token(" \"", 0, 5), token("Yes", 5, 10), token(" no", 10, 20)},
         {"\"Yes", "no"}},
        {"blank tokens and special tokens are left out",
         {token(" ", 0, 5), token("[_BEG_]", 0, 0, 1.f, -1, ScriptedBackend::eot + 1),
          token(" ok", 5, 10), token("[_TT_]", 10, 10, 1.f, -1, ScriptedBackend::eot)},
         {"ok"}},
        {"invalid bytes become replacement characters",
         {token(" caf\xc3", 0, 10), token(" \xe2\x80\x94", 10, 20)},
         {"caf\xef\xbf\xbd", "\xe2\x80\x94"}},
    };
    for (const Case& c : cases) {
        auto segment = read_segment(segment_of(c.tokens), ScriptedBackend::eot, 0.0);
        ASSERT_TRUE(segment) << c.name;
        std::vector<std::string> texts;
        for (const SpeechWord& w : segment->words) texts.push_back(w.text);
        EXPECT_EQ(texts, c.words) << c.name;
    }
}

TEST(SpeechWords, TimesProbabilitiesAndSegmentText) {
    EngineSegment segment = segment_of({token(" Hello", 100, 150, 0.9f), token(",", 150, 140, 0.6f),
                                        token(" world", 160, 200, 0.3f)},
                                       100, 210);
    auto read = read_segment(segment, ScriptedBackend::eot, 80.0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "Hello, world");
    EXPECT_DOUBLE_EQ(read->start, 81.0);
    EXPECT_DOUBLE_EQ(read->end, 82.1);
    ASSERT_EQ(read->words.size(), 2u);
    EXPECT_DOUBLE_EQ(read->words[0].start, 81.0);
    EXPECT_DOUBLE_EQ(read->words[0].end, 81.5);
    EXPECT_FLOAT_EQ(read->words[0].score, 0.75f);
    EXPECT_FLOAT_EQ(read->words[1].score, 0.3f);

    segment.text = "  Hello,\xff world \n";
    read = read_segment(segment, ScriptedBackend::eot, 0.0);
    EXPECT_EQ(read->text, "Hello,\xef\xbf\xbd world");

    // A token that ends before it starts still gives a word that does not.
    read = read_segment(segment_of({token(" back", 50, 40)}), ScriptedBackend::eot, 0.0);
    EXPECT_DOUBLE_EQ(read->words[0].end, 0.5);
}

TEST(SpeechWords, SkippedAndWordlessSegments) {
    EngineSegment noisy = segment_of({token(" hm", 0, 10)});
    noisy.no_speech_prob = 0.81f;
    EXPECT_FALSE(read_segment(noisy, ScriptedBackend::eot, 0));
    noisy.no_speech_prob = 0.8f;
    EXPECT_TRUE(read_segment(noisy, ScriptedBackend::eot, 0));
    EXPECT_FALSE(read_segment(segment_of({}), ScriptedBackend::eot, 0));
    EXPECT_FALSE(
        read_segment(segment_of({token("  ", 0, 10), token("", 10, 20)}), ScriptedBackend::eot, 0));
}

TEST(SpeechWords, DynamicTimeWarpingRetimesEveryTokenOrNone) {
    struct Case {
        const char* name;
        std::vector<EngineToken> tokens;
        std::vector<std::pair<double, double>> edges;
    };
    const Case cases[] = {
        {"all aligned",
         {token(" a", 0, 10, 1, 150), token(" b", 10, 20, 1, 400), token(" c", 20, 30, 1, 390)},
         {{1.0, 1.5}, {3.0, 4.0}, {4.0, 4.0}}},
        {"one without an alignment keeps the engine's times",
         {token(" a", 110, 120, 1, 150), token(" b", 120, 130, 1, -1)},
         {{1.1, 1.2}, {1.2, 1.3}}},
        {"an alignment before the segment start", {token(" a", 0, 10, 1, 20)}, {{1.0, 1.0}}},
    };
    for (const Case& c : cases) {
        auto read = read_segment(segment_of(c.tokens, 100, 500), ScriptedBackend::eot, 0.0);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->words.size(), c.edges.size()) << c.name;
        for (std::size_t i = 0; i < c.edges.size(); ++i) {
            EXPECT_DOUBLE_EQ(read->words[i].start, c.edges[i].first) << c.name << " " << i;
            EXPECT_DOUBLE_EQ(read->words[i].end, c.edges[i].second) << c.name << " " << i;
        }
    }
}

}  // namespace
}  // namespace ml::speech
