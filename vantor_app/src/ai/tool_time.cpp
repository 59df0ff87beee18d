#include "vantor_app/ai/tool_time.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantor_app::ai {

std::expected<base::Time, shell::ai::ToolError> seconds_to_tool_time(double seconds) {
    if (!std::isfinite(seconds) || !(seconds >= 0) || seconds > kLongestToolSeconds)
        return std::unexpected(shell::ai::ToolError{shell::ai::ToolErrorCode::InvalidArguments,
                                                    "Times are seconds from 0."});
    const auto ms = static_cast<int64_t>(std::round(seconds * 1000));
    return base::Time::normalize(ms, 1000);
}

base::JsonValue seconds_json(base::Time t) {
    const double ms = std::round(static_cast<double>(t.num) / static_cast<double>(t.den) * 1000);
    const double seconds = ms / 1000;
    if (!std::isfinite(seconds)) return nullptr;
    return base::JsonValue::number(seconds);
}

std::string clock_text(base::Time t) {
    // Held below 2^63, so the whole seconds fit.
    const double value =
        std::clamp(static_cast<double>(t.num) / static_cast<double>(t.den), 0.0, 9e18);
    const auto s = static_cast<int64_t>(std::floor(value));
    char text[48];
    if (s < 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

}  // namespace vantor_app::ai
