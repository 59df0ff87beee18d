#include "log.hpp"

#include <mutex>

namespace gpu {

void log_record(spdlog::level::level_enum level, std::string_view target, std::string_view text) {
    static std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard lock(mutex);
        logger = spdlog::get(std::string(target));
        if (!logger) {
            logger = spdlog::default_logger()->clone(std::string(target));
            spdlog::register_logger(logger);
        }
    }
    logger->log(level, "{}", text);
}

}  // namespace gpu
