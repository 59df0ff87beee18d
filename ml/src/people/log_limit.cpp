#include "ml/people/log_limit.hpp"

#include <iterator>

namespace ml::people {

namespace {

// Texts carry error details that may vary; past this many the expired ones are forgotten.
constexpr std::size_t kKeptTexts = 64;

}  // namespace

bool LogLimit::allow(std::string_view text, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    const auto it = last_.find(std::string(text));
    if (it != last_.end()) {
        if (now - it->second < kInterval) return false;
        it->second = now;
        return true;
    }
    if (last_.size() >= kKeptTexts)
        std::erase_if(last_, [&](const auto& entry) { return now - entry.second >= kInterval; });
    last_.emplace(text, now);
    return true;
}

}  // namespace ml::people
