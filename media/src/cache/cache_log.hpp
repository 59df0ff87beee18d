#pragma once
// Information records of the media cache, under the target "vantor_app::media".

#include <string_view>

#include "base/log.hpp"

namespace media {

inline constexpr std::string_view cache_log_target = "vantor_app::media";

inline void log_cache_info(std::string_view text) {
    base::log_record(spdlog::level::info, cache_log_target, text);
}

}  // namespace media
