#include "ml/speech/speech_logs.hpp"

#include <ggml.h>
#include <gtest/gtest.h>

#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "ml/speech/whisper_engine.hpp"

namespace ml::speech {
namespace {

using base::test::LogCapture;
using base::test::LogRecord;
namespace level = spdlog::level;

TEST(SpeechLogs, TrimsLevelsAndDemotions) {
    struct Case {
        int engine_level;
        const char* text;
        std::optional<LogRecord> record;
    };
    const Case cases[] = {
        {1, "  debugging\n", LogRecord{level::debug, "whisper", "debugging"}},
        {2, "whisper_model_load: loading model\n",
         LogRecord{level::info, "whisper", "whisper_model_load: loading model"}},
        {3, "\twarned ", LogRecord{level::warn, "whisper", "warned"}},
        {4, "failed\n", LogRecord{level::err, "whisper", "failed"}},
        {0, "none", LogRecord{level::trace, "whisper", "none"}},
        {5, ".", LogRecord{level::trace, "whisper", "."}},
        {9, "unknown level", LogRecord{level::trace, "whisper", "unknown level"}},
        {4, "bytes \xff\xfe here",
         LogRecord{level::err, "whisper", "bytes \xef\xbf\xbd\xef\xbf\xbd here"}},
        {4, "ggml_metal_library_init_from_source: error compiling source: x",
         LogRecord{level::debug, "whisper",
                   "ggml_metal_library_init_from_source: error compiling source: x"}},
        {3, "cpu: the tensor API is not supported here",
         LogRecord{level::debug, "whisper", "cpu: the tensor API is not supported here"}},
        {4, "the tensor API does not support bfloat16",
         LogRecord{level::debug, "whisper", "the tensor API does not support bfloat16"}},
        {2, "tensor API disabled for f16",
         LogRecord{level::debug, "whisper", "tensor API disabled for f16"}},
        {4, " \n\t ", std::nullopt},
        {4, "", std::nullopt},
        {4, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        logs::route_message(c.engine_level, c.text);
        std::vector<LogRecord> expected;
        if (c.record) expected.push_back(*c.record);
        EXPECT_EQ(capture.records(), expected) << (c.text ? c.text : "(null)");
    }
}

void other_handler(ggml_log_level, const char*, void*) {}

TEST(SpeechLogs, InstalledOnceForBothLibraries) {
    install_speech_log_routing();
    ggml_log_callback routed = nullptr;
    void* data = nullptr;
    ggml_log_get(&routed, &data);
    ASSERT_NE(routed, nullptr);

    // A second installation leaves whatever handler is set alone.
    ggml_log_set(other_handler, nullptr);
    install_speech_log_routing();
    ggml_log_callback now = nullptr;
    ggml_log_get(&now, &data);
    EXPECT_EQ(now, other_handler);
    ggml_log_set(routed, nullptr);

    // whisper.cpp's own messages arrive under "whisper", trimmed.
    base::test::ScratchDir dir;
    base::test::write_file(dir / "not-a-model.bin", "not a model");
    LogCapture capture;
    EXPECT_FALSE(load_whisper_engine(dir / "not-a-model.bin", {}));
    const LogRecord bad_magic{level::err, "whisper",
                              "whisper_model_load: invalid model data (bad magic)"};
    auto records = capture.records();
    EXPECT_NE(std::find(records.begin(), records.end(), bad_magic), records.end());
}

}  // namespace
}  // namespace ml::speech
