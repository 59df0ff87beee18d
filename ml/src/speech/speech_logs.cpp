#include "ml/speech/speech_logs.hpp"

#include <ggml.h>
#include <whisper.h>

#include <array>
#include <mutex>
#include <string>

#include "base/log.hpp"
#include "base/utf8.hpp"

namespace ml::speech {

namespace logs {

namespace {

bool is_noise(std::string_view text) {
    constexpr std::array<std::string_view, 3> unsupported = {
        "the tensor API is not supported",
        "the tensor API does not support bfloat",
        "tensor API disabled for",
    };
    if (text.starts_with("ggml_metal_library_init_from_source: error compiling source")) {
        return true;
    }
    for (std::string_view part : unsupported) {
        if (text.find(part) != std::string_view::npos) return true;
    }
    return false;
}

void engine_log(ggml_log_level level, const char* text, void*) {
    route_message(int(level), text);
}

}  // namespace

spdlog::level::level_enum level_of(int engine_level, std::string_view text) {
    if (is_noise(text)) return spdlog::level::debug;
    switch (EngineLevel(engine_level)) {
        case EngineLevel::Debug:
            return spdlog::level::debug;
        case EngineLevel::Info:
            return spdlog::level::info;
        case EngineLevel::Warn:
            return spdlog::level::warn;
        case EngineLevel::Error:
            return spdlog::level::err;
        default:
            return spdlog::level::trace;
    }
}

void route_message(int engine_level, const char* text) {
    if (!text) return;
    std::string utf8 = base::replace_invalid_utf8(text);
    std::string_view trimmed = base::trim_white_space(utf8);
    if (trimmed.empty()) return;
    base::log_record(level_of(engine_level, trimmed), "whisper", trimmed);
}

}  // namespace logs

void install_speech_log_routing() {
    static std::once_flag once;
    std::call_once(once, [] {
        ggml_log_set(logs::engine_log, nullptr);
        whisper_log_set(logs::engine_log, nullptr);
    });
}

}  // namespace ml::speech
