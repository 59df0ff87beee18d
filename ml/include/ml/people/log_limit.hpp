#pragma once
// Lets each log text through at most once a minute, so that a failure repeated on every frame
// is written when it first happens and then once a minute while it lasts. Any thread.

#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ml::people {

class LogLimit {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kInterval = std::chrono::minutes(1);

    // Whether `text` may be written at `now`; a yes starts its next minute.
    bool allow(std::string_view text, Clock::time_point now);

  private:
    std::mutex mutex_;
    std::unordered_map<std::string, Clock::time_point> last_;
};

}  // namespace ml::people
