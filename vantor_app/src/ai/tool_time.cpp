/*
 * Converts between the seconds that AI tools use and base::Time, rounding to whole milliseconds
 * both ways, and writes times as clock texts.
 */
#include "vantor_app/ai/tool_time.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace vantor_app::ai {

std::expected<base::Time, shell::ai::ToolError> seconds_to_tool_time(double seconds) {
    if (!std::isfinite(seconds) || !(seconds >= 0) || seconds > kLongestToolSeconds)
        return std::unexpected(shell::ai::ToolError{shell::ai::ToolErrorCode::InvalidArguments,
                                                    "Times are seconds from 0."});
    const auto ms = static_cast<int64_t>(std::round(seconds * 1000));
    return base::Time::normalize(ms, 1000);
}

base::JsonValue seconds_json(base::Time t) {
    // A time of 1001/30000 s is about 33.37 ms and comes out as 0.033.
    const double ms = std::round(static_cast<double>(t.num) / static_cast<double>(t.den) * 1000);
    const double seconds = ms / 1000;
    // A zero denominator gives no finite number and so ends as JSON null.
    if (!std::isfinite(seconds)) return nullptr;
    return base::JsonValue::number(seconds);
}

std::string clock_text(double seconds) {
    // NaN and negative values fail both tests and stay 0. From 2^63 on the cast would be
    // undefined, hence the cap. 3725.9 gives 1:02:05.
    std::int64_t s = 0;
    if (seconds >= 0x1p63)
        s = std::numeric_limits<std::int64_t>::max();
    else if (seconds > 0)
        s = static_cast<std::int64_t>(std::floor(seconds));
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

std::string clock_text(base::Time t) { return clock_text(t.seconds()); }

}  // namespace vantor_app::ai
