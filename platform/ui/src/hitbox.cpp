#include "platform/ui/hitbox.hpp"

#include <algorithm>
#include <numeric>

namespace platform::ui {

bool HitTest::contains(HitboxId id) const { return std::find(hovered.begin(), hovered.end(), id) != hovered.end(); }

namespace {

template <class Counts>
HitTest hit_test_of(const std::vector<Hitbox>& hitboxes, const std::vector<std::size_t>& order, Point at,
                    Counts&& counts) {
    HitTest result;
    bool cursor_set = false;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Hitbox& h = hitboxes[*it];
        if (!h.bounds.contains(at) || !counts(h)) continue;
        result.hovered.push_back(h.id);
        if (!cursor_set && h.cursor) {
            result.cursor = *h.cursor;
            cursor_set = true;
        }
        if (h.occlude) break;
    }
    return result;
}

}  // namespace

HitTest hit_test(const std::vector<Hitbox>& hitboxes, Point at) {
    std::vector<std::size_t> order(hitboxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return hitboxes[a].deferred_priority < hitboxes[b].deferred_priority; });
    // Without the hitboxes that group hover shows first, then with those whose group that hovers.
    HitTest plain = hit_test_of(hitboxes, order, at, [](const Hitbox& h) { return !h.shown_with_group; });
    if (std::none_of(hitboxes.begin(), hitboxes.end(), [](const Hitbox& h) { return h.shown_with_group; })) {
        return plain;
    }
    return hit_test_of(hitboxes, order, at,
                       [&](const Hitbox& h) { return !h.shown_with_group || plain.contains(*h.shown_with_group); });
}

}  // namespace platform::ui
