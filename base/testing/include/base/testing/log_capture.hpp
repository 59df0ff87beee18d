/*
 * While a LogCapture lives, spdlog's default logger is one that feeds an in-memory ring buffer at
 * every level down to trace, and records() copies the buffer out as plain values to compare.
 */
#pragma once
// Collects the log records made while it lives, for tests.

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

namespace base::test {

struct LogRecord {
    spdlog::level::level_enum level;
    std::string target;
    std::string text;
    friend bool operator==(const LogRecord&, const LogRecord&) = default;
};

class LogCapture {
  public:
    // The ring holds 256 messages; beyond that the oldest are overwritten.
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
        spdlog::drop_all();
        auto logger = std::make_shared<spdlog::logger>("", sink_);
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() {
        spdlog::drop_all();
        // Leaves a default logger without sinks, not the one that was set before the capture.
        spdlog::set_default_logger(std::make_shared<spdlog::logger>(""));
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const {
        std::vector<LogRecord> out;
        // The name and payload are views into the sink's copies, which end with this loop, hence
        // the new strings.
        for (const auto& m : sink_->last_raw()) {
            out.push_back({m.level, std::string(m.logger_name.begin(), m.logger_name.end()),
                           std::string(m.payload.begin(), m.payload.end())});
        }
        return out;
    }

  private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

}  // namespace base::test
