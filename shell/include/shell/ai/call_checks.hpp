#pragma once
// What the listener checks of an assistant before anything reaches the app: the name shown for
// it, the rate of its calls, and the form of each call.

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/ai/bridge_messages.hpp"

namespace shell::ai {

// The name shown to the user: control characters and Unicode format characters (bidi
// controls, zero-width characters) dropped, at most 64 characters kept, white space trimmed;
// "AI" when nothing is left. Ill-formed UTF-8 becomes U+FFFD first.
std::string sanitize_client_name(std::string_view name);

// A token bucket: `burst` calls at once, refilled at `per_second`. Off lets every call pass.
struct RateLimit {
    double burst = 20;
    double per_second = 2;
    bool enabled = true;
};

class CallRateLimiter {
  public:
    using Clock = std::chrono::steady_clock;
    explicit CallRateLimiter(RateLimit limit = {}) : limit_(limit), tokens_(limit.burst) {}

    // Refills for the time since the previous call ended and takes one token when there is one.
    bool admit(Clock::time_point now);
    // The moment the previous call's reply went out.
    void call_ended(Clock::time_point now) { previous_ = now; }

  private:
    RateLimit limit_;
    double tokens_;
    std::optional<Clock::time_point> previous_;
};

inline constexpr std::size_t kToolNameLimit = 64;
inline constexpr std::size_t kArgumentsLimit = 65536;

// The error a call gets before it is passed on, checked in this order: the rate, the tool's
// name among `tools`, the arguments being an object or null, their compact size. Nothing
// when the call may go on.
std::optional<ToolError> check_call(const ClientMessage::Call& call,
                                    std::span<const std::string_view> tools, CallRateLimiter& rate,
                                    CallRateLimiter::Clock::time_point now);

}  // namespace shell::ai
