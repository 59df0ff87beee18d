// The real engine on generated models, compared with whisper-cli of the same source tree.

#include "ml/speech/whisper_engine.hpp"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/hex.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "speech/recording_progress.hpp"
#include "speech/speech_steps.hpp"

namespace ml::speech {
namespace {

using base::test::run_command;

std::string script(const char* name) {
    return std::string(LUMORA_ML_SCRIPTS) + "/" + name;
}

void run_or_fail(const std::string& command) {
    auto run = run_command(command + " 2>&1");
    ASSERT_EQ(run.status, 0) << command << "\n" << run.output;
}

std::vector<float> read_samples(const std::filesystem::path& raw) {
    std::string bytes = base::test::read_file(raw);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// Generated models and the two recordings, made once for the suite.
class WhisperEngine : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new base::test::ScratchDir();
        const std::string python = LUMORA_PYTHON;
        auto make = [&](const char* name, const char* shape) {
            run_or_fail(python + " " + script("make_whisper_model.py") + " " +
                        (*dir_ / name).string() + " " + shape);
        };
        make("ggml-tiny-gen.bin", "tiny");
        make("ggml-base-gen.bin", "base-gen");
        make("ggml-base-tiny.bin", "tiny");
        const std::string d = dir_->path().string();
        run_or_fail("espeak-ng -w " + d +
                    "/said.wav 'The quick brown fox jumps over the lazy "
                    "dog. Speech to text turns the words into captions.'");
        run_or_fail("sox " + d + "/said.wav -r 16000 -c 1 -e floating-point -b 32 " + d +
                    "/said16.wav");
        run_or_fail("ffmpeg -v error -i " + std::string(LUMORA_WHISPER_SAMPLES) +
                    "/jfk.mp3 -ar 16000 -ac 1 -c:a pcm_f32le " + d + "/jfk.wav");
        run_or_fail("ffmpeg -v error -i " + d + "/jfk.wav -c:a pcm_f32le -f f32le " + d +
                    "/jfk16.f32");
        run_or_fail("sox " + d + "/said16.wav -t f32 " + d + "/said16.f32");
        std::rename((d + "/jfk.wav").c_str(), (d + "/jfk16.wav").c_str());
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    static std::filesystem::path path(std::string_view name) { return *dir_ / name; }

    static base::test::ScratchDir* dir_;
};

base::test::ScratchDir* WhisperEngine::dir_ = nullptr;

TEST_F(WhisperEngine, ContextAndStateFailures) {
    base::test::write_file(path("not-a-model.bin"), "this is not a model\n");
    auto engine = load_whisper_engine(path("not-a-model.bin"), {});
    ASSERT_FALSE(engine);
    EXPECT_EQ(engine.error(), "whisper: Failed to create a new whisper context.");

    std::string with_nul = path("model").string() + std::string("\0x.bin", 6);
    engine = load_whisper_engine(std::filesystem::path(with_nul), {});
    ASSERT_FALSE(engine);
    EXPECT_EQ(engine.error(),
              "whisper: A null byte was detected in a user-provided string. Index: " +
                  std::to_string(path("model").string().size()));

    // A tiny model has no layer or head that the base model's alignment heads name.
    engine = load_whisper_engine(path("ggml-base-tiny.bin"), {.heads = AlignmentHeads::Base});
    ASSERT_TRUE(engine) << engine.error();
    test::RecordingProgress progress;
    std::vector<float> samples(16000, 0.f);
    auto result = (*engine)->transcribe(samples, "en", progress);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display(),
              "the model could not run: whisper state: Failed to create a new whisper context.");
}

std::string hex(std::string_view text) {
    return base::to_hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The engine's segments and tokens and the words read from them, for compare_with_cli.py.
std::string describe(const SpeechState& state) {
    std::string out;
    char line[512];
    if (auto language = state.language()) out += "L\t" + *language + "\n";
    for (const EngineSegment& segment : state.segments()) {
        std::snprintf(line, sizeof line, "S\t%" PRId64 "\t%" PRId64 "\t", segment.t0, segment.t1);
        out += line + hex(segment.text.value_or("")) + "\n";
        for (const EngineToken& token : segment.tokens) {
            std::snprintf(line, sizeof line, "T\t%d\t%" PRId64 "\t%" PRId64 "\t%" PRId64 "\t%.9g\t",
                          token.id, token.t0, token.t1, token.t_dtw, double(token.p));
            out += line + hex(token.text) + "\n";
        }
    }
    for (const EngineSegment& segment : state.segments()) {
        auto read = read_segment(segment, state.end_of_text(), 0.0);
        if (!read) continue;
        std::snprintf(line, sizeof line, "G\t%.17g\t%.17g\t", read->start, read->end);
        out += line + hex(read->text) + "\n";
        for (const SpeechWord& word : read->words) {
            std::snprintf(line, sizeof line, "W\t%.17g\t%.17g\t%.9g\t", word.start, word.end,
                          double(word.score));
            out += line + hex(word.text) + "\n";
        }
    }
    return out;
}

TEST_F(WhisperEngine, TokensAndWordsMatchWhisperCli) {
    struct Case {
        const char* model;
        AlignmentHeads heads;
        const char* input;
    };
    const Case cases[] = {
        {"ggml-tiny-gen.bin", AlignmentHeads::None, "said16"},
        {"ggml-base-gen.bin", AlignmentHeads::Base, "said16"},
        {"ggml-base-gen.bin", AlignmentHeads::Base, "jfk16"},
    };
    // Few threads: the tests run beside each other, and whisper.cpp's OpenMP threads spin.
    const int threads = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.input);
        const std::string input = path(c.input).string();
        const std::string cli_out = path(std::string(c.model) + "-" + c.input).string();
        std::string command = std::string(LUMORA_WHISPER_CLI) + " -m " + path(c.model).string() +
                              " -f " + input + ".wav -t " + std::to_string(threads) +
                              " -bs 5 -bo -1 -nfa -ojf -l auto -np -of " + cli_out;
        if (c.heads == AlignmentHeads::Base) command += " -dtw base";
        run_or_fail(command + " > /dev/null");

        auto engine = load_whisper_engine(path(c.model), {.use_gpu = false, .heads = c.heads});
        ASSERT_TRUE(engine) << engine.error();
        auto state = (*engine)->backend().create_state();
        ASSERT_TRUE(state) << state.error();
        std::vector<float> samples = read_samples(input + ".f32");
        std::atomic<int> percent{0};
        ASSERT_EQ((*state)->run({.threads = threads, .language = std::nullopt}, samples, percent),
                  0);
        EXPECT_GE(percent.load(), 0);
        EXPECT_LE(percent.load(), 100);
        base::test::write_file(cli_out + ".ours", describe(**state));
        auto compared = run_command(std::string(LUMORA_PYTHON) + " " +
                                    script("compare_with_cli.py") + " " + cli_out + ".json " +
                                    cli_out + ".ours " + std::to_string((*state)->end_of_text()));
        EXPECT_EQ(compared.status, 0) << compared.output;
    }
}

TEST_F(WhisperEngine, TheRunnerOnTheRealEngine) {
    auto engine = load_whisper_engine(path("ggml-tiny-gen.bin"), {});
    ASSERT_TRUE(engine) << engine.error();
    std::vector<float> samples = read_samples(path("jfk16.f32"));
    test::RecordingProgress progress;
    auto result = run_whisper_transcription(**engine, samples, "de", progress, 2);
    ASSERT_TRUE(result) << result.error().display();
    EXPECT_EQ(result->language, "de");
    EXPECT_EQ(progress.reports().back(), 1.0f);
    for (const SpeechSegment& segment : result->segments) {
        ASSERT_FALSE(segment.words.empty());
        EXPECT_EQ(segment.start, segment.words.front().start);
        EXPECT_EQ(segment.end, segment.words.back().end);
        for (const SpeechWord& word : segment.words) EXPECT_LE(word.start, word.end);
    }
}

}  // namespace
}  // namespace ml::speech
