#pragma once
// Hitboxes: the areas of a frame that take part in hit testing, in z order. "Hovered" holds
// for every hitbox under the pointer from the topmost one down to the first that occludes,
// that one included; hidden parts of a hitbox (outside its content mask) are not hit. A
// hitbox of an element that only its group's hover shows counts while that group's hitbox
// is hovered.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/geometry.hpp"
#include "platform/ui/style.hpp"

namespace platform::ui {

using HitboxId = std::uint64_t;

struct Hitbox {
    HitboxId id = 0;
    Bounds bounds;  // already clipped to the content mask in effect
    bool occlude = false;
    std::optional<Cursor> cursor;
    std::optional<int> deferred_priority;  // deferred elements lie above the rest, by priority
    std::optional<HitboxId> shown_with_group;  // hit only while this group hitbox is hovered
};

struct HitTest {
    std::vector<HitboxId> hovered;  // topmost first
    Cursor cursor = Cursor::Arrow;  // of the topmost hovered hitbox that names one

    bool contains(HitboxId id) const;
};

// Hitboxes are given in insertion order; among equals a later one lies on top.
HitTest hit_test(const std::vector<Hitbox>& hitboxes, Point at);

}  // namespace platform::ui
