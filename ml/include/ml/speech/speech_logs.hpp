#pragma once
// The speech library's own messages in the program's log, under the target "whisper".

#include <spdlog/common.h>

#include <optional>
#include <string_view>

namespace ml::speech {

// Routes whisper.cpp's and ggml's messages through `logs::route_message`. Once per process;
// later calls do nothing. Any thread.
void install_speech_log_routing();

namespace logs {

// ggml's log levels, by their values.
enum class EngineLevel : int { None = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Cont = 5 };

// The level a message is written at: debug, info, warning and error as named, trace for the
// rest; debug for the messages about missing tensor or shader support, which mean nothing here.
spdlog::level::level_enum level_of(int engine_level, std::string_view text);

// Writes one message: nothing for a missing or blank text, else the text, made UTF-8 and
// trimmed, at `level_of` under "whisper".
void route_message(int engine_level, const char* text);

}  // namespace logs

}  // namespace ml::speech
