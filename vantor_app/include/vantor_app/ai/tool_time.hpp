#pragma once
// Times as the AI tools take and give them: seconds from 0 to 48 hours rounded to whole
// milliseconds in arguments, seconds to the millisecond in answers, clock texts in summaries.

#include <expected>
#include <string>

#include "base/json_value.hpp"
#include "base/time.hpp"
#include "shell/ai/bridge_messages.hpp"

namespace vantor_app::ai {

inline constexpr double kLongestToolSeconds = 172800;

// The nearest whole millisecond (halves away from zero) of finite seconds from 0 to 172800,
// reduced; otherwise `invalid_arguments` "Times are seconds from 0.".
std::expected<base::Time, shell::ai::ToolError> seconds_to_tool_time(double seconds);

// The time in seconds rounded to the millisecond, or null when that is not finite.
base::JsonValue seconds_json(base::Time t);

// The one clock text of the editor: "0:05", "12:40" below an hour, "1:02:03" from an hour on;
// whole seconds rounded down, a negative or NaN time as "0:00", from 2^63 s on 2^63 - 1 s.
std::string clock_text(double seconds);
std::string clock_text(base::Time t);

}  // namespace vantor_app::ai
