#include <algorithm>

#include "interchange/timeline_result.hpp"

namespace interchange {

std::vector<std::string> Warnings::take() && {
    if (order_ == Order::SortedUnique) {
        std::ranges::sort(list_);
        list_.erase(std::unique(list_.begin(), list_.end()), list_.end());
    }
    return std::move(list_);
}

}  // namespace interchange
