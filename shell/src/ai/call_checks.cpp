/*
 * Cleans up the name a client gives itself and decides whether a tool call may go ahead.
 * check_call asks the rate limiter first, then looks at the tool name, the kind of the arguments
 * and their size; the first failed check gives the error, and nullopt means the call passed.
 */
#include "shell/ai/call_checks.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/json_write.hpp"
#include "base/utf8.hpp"

namespace shell::ai {
namespace {

bool dropped_from_names(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) return true;
    return u_charType(static_cast<UChar32>(cp)) == U_FORMAT_CHAR;
}

}  // namespace

std::string sanitize_client_name(std::string_view name) {
    const std::string text = base::replace_invalid_utf8(name);
    std::string kept;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < text.size() && count < 64) {
        auto cp = base::decode_utf8(text, pos);
        // Dropped characters do not count towards the 64, which are code points rather than bytes.
        if (!cp) break;
        if (dropped_from_names(*cp)) continue;
        base::append_utf8(kept, *cp);
        ++count;
    }
    std::string trimmed(base::trim_white_space(kept));
    return trimmed.empty() ? "AI" : trimmed;
}

bool CallRateLimiter::admit(Clock::time_point now) {
    // A disabled limit admits the call without touching the tokens.
    if (!limit_.enabled) return true;
    if (previous_) {
        const double seconds =
            std::max(0.0, std::chrono::duration<double>(now - *previous_).count());
        tokens_ = std::min(limit_.burst, tokens_ + limit_.per_second * seconds);
    }
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
}

std::optional<ToolError> check_call(const ClientMessage::Call& call,
                                    std::span<const std::string_view> tools, CallRateLimiter& rate,
                                    CallRateLimiter::Clock::time_point now) {
    // Asked before the other checks, so with the limit enabled a call refused below has already
    // used a token.
    if (!rate.admit(now)) {
        return ToolError{ToolErrorCode::RateLimited,
                         "Too many requests in a short time. Wait a moment and try again."};
    }
    const bool known = call.tool.size() <= kToolNameLimit &&
                       std::find(tools.begin(), tools.end(), call.tool) != tools.end();
    if (!known) return ToolError{ToolErrorCode::UnknownTool, "There is no tool of that name."};
    if (!call.args.is_null() && !call.args.as_object()) {
        return ToolError{ToolErrorCode::InvalidArguments, "The arguments must be a JSON object."};
    }
    // The size is measured on the arguments as written out again, not on the text received.
    if (base::write_json(call.args).size() > kArgumentsLimit) {
        return ToolError{ToolErrorCode::TooLarge, "The arguments are too large."};
    }
    return std::nullopt;
}

}  // namespace shell::ai
