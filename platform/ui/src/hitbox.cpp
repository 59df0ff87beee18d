#include "platform/ui/hitbox.hpp"

#include <algorithm>
#include <numeric>

namespace platform::ui {

bool HitTest::contains(HitboxId id) const { return std::find(hovered.begin(), hovered.end(), id) != hovered.end(); }

HitTest hit_test(const std::vector<Hitbox>& hitboxes, Point at) {
    std::vector<std::size_t> order(hitboxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return hitboxes[a].deferred_priority < hitboxes[b].deferred_priority; });
    HitTest result;
    bool cursor_set = false;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Hitbox& h = hitboxes[*it];
        if (!h.bounds.contains(at)) continue;
        result.hovered.push_back(h.id);
        if (!cursor_set && h.cursor) {
            result.cursor = *h.cursor;
            cursor_set = true;
        }
        if (h.occlude) break;
    }
    return result;
}

}  // namespace platform::ui
