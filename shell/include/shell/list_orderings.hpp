#pragma once
// The order of search results on the start screen and in the learn panel.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <vector>

namespace shell {

// One entry of a list that matched the query.
template <class M>
concept SearchMatch = requires(const M& m) {
    { m.position } -> std::convertible_to<std::uint64_t>;
    { m.score } -> std::convertible_to<std::uint32_t>;
};

// Best score first; equal scores keep their list order (position ascending).
template <SearchMatch M>
void order_search_matches(std::vector<M>& matches) {
    std::ranges::stable_sort(matches, [](const M& a, const M& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.position < b.position;
    });
}

}  // namespace shell
