#include "media/ffmpeg_log.hpp"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "base/log.hpp"

namespace media {
namespace {

spdlog::level::level_enum level_of(int level) {
    if (level <= AV_LOG_FATAL) return spdlog::level::critical;
    if (level <= AV_LOG_ERROR) return spdlog::level::err;
    if (level <= AV_LOG_WARNING) return spdlog::level::warn;
    if (level <= AV_LOG_INFO) return spdlog::level::info;
    if (level <= AV_LOG_VERBOSE) return spdlog::level::debug;
    return spdlog::level::trace;
}

// "name: " of the FFmpeg object a line is about ("mov,mp4,m4a,3gp,3g2,mj2", "h264"), if any.
std::string speaker(void* object) {
    const AVClass* c = object != nullptr ? *static_cast<const AVClass**>(object) : nullptr;
    const char* name = c != nullptr && c->item_name != nullptr ? c->item_name(object) : nullptr;
    return name != nullptr ? std::string(name) + ": " : std::string();
}

// A line as FFmpeg hands it over, in pieces; each thread gathers its own.
struct PendingLine {
    std::string text;
    int level = AV_LOG_QUIET;
    bool open = false;
};

void forward(void* object, int level, const char* format, va_list args) {
    if (level > av_log_get_level()) return;
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return;
    std::string piece(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(piece.data(), piece.size(), format, args);
    piece.pop_back();

    thread_local PendingLine line;
    for (const char ch : piece) {
        if (!line.open) line = {speaker(object), level, true};
        if (ch == '\n') {
            base::log_record(level_of(line.level), ffmpeg_log_target, line.text);
            line = {};
        } else {
            // control characters of file names and damaged data do not reach a terminal
            line.text += static_cast<unsigned char>(ch) < 0x20 && ch != '\t' ? '?' : ch;
        }
    }
}

}  // namespace

void route_ffmpeg_log() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_WARNING);
        av_log_set_callback(forward);
    });
}

}  // namespace media
