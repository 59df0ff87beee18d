// The job's engine from model files on whisper.cpp: the alignment heads that a file's name
// selects, and the texts of files that cannot be used.

#include <gtest/gtest.h>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "ml/speech/whisper_engine.hpp"
#include "vantor_app/transcribe/speech_engine_cache.hpp"

namespace vantor_app::transcribe {
namespace {

struct Silent final : ml::speech::SpeechProgress {
    void report(float) override {}
    bool is_cancelled() const override { return false; }
};

TEST(TranscriptionEngine, ModelFilesOnWhisper) {
    base::test::ScratchDir dir;
    const auto tiny = dir / "ggml-base-tiny.bin";
    auto made = base::test::run_command(std::string(LUMORA_PYTHON) + " " + LUMORA_ML_SCRIPTS +
                                        "/make_whisper_model.py " + tiny.string() + " tiny 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    std::filesystem::copy_file(tiny, dir / "ggml-tiny-gen.bin");
    base::test::write_file(dir / "ggml-base.bin", "not a model");

    SpeechEngineCache cache;
    std::filesystem::path file;
    SpeechModelSource source{
        .model_paths = [&](std::string_view)
            -> std::expected<std::vector<std::filesystem::path>, ml::models::ModelError> {
            return std::vector{file};
        },
        .load = ml::speech::load_whisper_engine,
    };
    std::vector<float> samples(16000, 0.f);
    samples[8000] = 0.5f;
    Silent progress;

    file = dir / "ggml-base.bin";
    auto engine = get_speech_engine(cache, source, "speech-base", false);
    ASSERT_FALSE(engine);
    EXPECT_EQ(engine.error(), "whisper: Failed to create a new whisper context.");

    // The name selects the base model's alignment heads, which a tiny model does not have.
    file = tiny;
    engine = get_speech_engine(cache, source, "speech-base", false);
    ASSERT_TRUE(engine) << engine.error();
    auto heard = ml::speech::run_whisper_transcription(**engine, samples, "en", progress, 2);
    ASSERT_FALSE(heard);
    EXPECT_EQ(heard.error().display(),
              "the model could not run: whisper state: Failed to create a new whisper context.");

    // Another name selects none, and the same model runs.
    file = dir / "ggml-tiny-gen.bin";
    engine = get_speech_engine(cache, source, "speech-small", false);
    ASSERT_TRUE(engine) << engine.error();
    heard = ml::speech::run_whisper_transcription(**engine, samples, "en", progress, 2);
    ASSERT_TRUE(heard) << heard.error().display();
    EXPECT_EQ(heard->language, "en");
}

}  // namespace
}  // namespace vantor_app::transcribe
