#pragma once
// Information records of the media cache, under the target "vantor_app::media".

#include <string_view>

namespace media {

inline constexpr std::string_view cache_log_target = "vantor_app::media";

// Goes to the default logger's sinks at its level, under the cache's target.
void log_cache_info(std::string_view text);

}  // namespace media
