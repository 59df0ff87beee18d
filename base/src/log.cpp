/*
 * Logs through a spdlog logger named after the target, re-cloned from the default logger whenever
 * its sinks or level differ from the default's; a mutex keeps lookup and replacement together.
 */
#include "base/log.hpp"

#include <mutex>
#include <string>

namespace base {

void log_record(spdlog::level::level_enum level, std::string_view target, std::string_view text) {
    static std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    {
        const std::lock_guard lock(mutex);
        const auto fallback = spdlog::default_logger();
        const std::string name(target);
        logger = spdlog::get(name);
        if (!logger || logger->sinks() != fallback->sinks() ||
            logger->level() != fallback->level()) {
            // Registering a name that is still taken throws, so the old logger goes first.
            spdlog::drop(name);
            logger = fallback->clone(name);
            spdlog::register_logger(logger);
        }
    }
    // Passing the text as an argument keeps braces in it from being read as format fields.
    logger->log(level, "{}", text);
}

}  // namespace base
