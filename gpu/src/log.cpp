#include "log.hpp"

#include <mutex>

namespace gpu {

void log_record(spdlog::level::level_enum level, std::string_view target, std::string_view text) {
    static std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard lock(mutex);
        // The target's logger follows the default logger's sinks and level, which the program
        // may set up or change after a first record.
        const auto fallback = spdlog::default_logger();
        logger = spdlog::get(std::string(target));
        if (!logger || logger->sinks() != fallback->sinks() || logger->level() != fallback->level()) {
            spdlog::drop(std::string(target));
            logger = fallback->clone(std::string(target));
            spdlog::register_logger(logger);
        }
    }
    logger->log(level, "{}", text);
}

}  // namespace gpu
