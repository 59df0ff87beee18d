#include "cache/cache_log.hpp"

#include <spdlog/spdlog.h>

#include <mutex>
#include <string>

namespace media {

void log_cache_info(std::string_view text) {
    static std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    {
        const std::lock_guard lock(mutex);
        // Follows the default logger, which the program may set up or replace after a record.
        const auto fallback = spdlog::default_logger();
        const std::string name(cache_log_target);
        logger = spdlog::get(name);
        if (!logger || logger->sinks() != fallback->sinks() ||
            logger->level() != fallback->level()) {
            spdlog::drop(name);
            logger = fallback->clone(name);
            spdlog::register_logger(logger);
        }
    }
    logger->info("{}", text);
}

}  // namespace media
