/*
 * Hands over the collected warnings, sorted and without repeats under SortedUnique; the count of
 * those left out is added after sorting, so it stays last.
 */
#include <algorithm>

#include "interchange/timeline_result.hpp"

namespace interchange {

std::vector<std::string> Warnings::take() && {
    if (order_ == Order::SortedUnique) {
        std::ranges::sort(list_);
        list_.erase(std::unique(list_.begin(), list_.end()), list_.end());
    }
    if (left_out_ == 1) list_.push_back("1 more warning was left out.");
    if (left_out_ > 1)
        list_.push_back(std::to_string(left_out_) + " more warnings were left out.");
    return std::move(list_);
}

}  // namespace interchange
