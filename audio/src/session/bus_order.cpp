/*
 * Sorts bus indices so that each bus comes before those it feeds through a send or its output. It
 * repeatedly takes a bus with no feeders left, and fails when a loop leaves some over.
 */
#include "audio/session/bus_order.hpp"

#include <unordered_map>

namespace audio {

std::expected<std::vector<std::size_t>, base::AudioError> order_buses(
    std::span<const document::Shared<SessionBus>> buses) {
    const std::size_t n = buses.size();
    std::unordered_map<std::uint64_t, std::size_t> index;
    for (std::size_t i = 0; i < n; ++i) index.try_emplace(buses[i]->id, i);

    std::vector<std::vector<std::size_t>> successors(n);
    std::vector<std::size_t> incoming(n, 0);
    const auto link = [&](std::size_t from, std::uint64_t to) {
        const auto it = index.find(to);
        // A target that is not in the list adds no link.
        if (it == index.end()) return;
        successors[from].push_back(it->second);
        ++incoming[it->second];
    };
    for (std::size_t j = 0; j < n; ++j) {
        // A send and an output to the same bus make two links, counted twice and later taken off
        // twice.
        for (const SessionSend& send : buses[j]->sends) link(j, send.bus);
        if (buses[j]->output) link(j, *buses[j]->output);
    }

    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < n; ++i)
        if (incoming[i] == 0) stack.push_back(i);
    std::vector<std::size_t> order;
    order.reserve(n);
    // If buses 0 and 1 both feed 2, the stack starts as 0, 1; 1 is taken, then 0, which frees 2,
    // giving 1, 0, 2.
    while (!stack.empty()) {
        const std::size_t top = stack.back();
        stack.pop_back();
        order.push_back(top);
        for (const std::size_t k : successors[top])
            if (--incoming[k] == 0) stack.push_back(k);
    }
    // Buses in a loop, or fed by one, never get down to zero feeders and are missing from the
    // order. A bus that feeds itself is such a loop.
    if (order.size() != n)
        return std::unexpected(base::AudioError::with_detail(base::AudioErrorKind::Damaged,
                                                             "buses feed each other in a loop"));
    return order;
}

}  // namespace audio
