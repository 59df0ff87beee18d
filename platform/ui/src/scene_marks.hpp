#pragma once
// What each primitive of a scene looks like and where it can touch pixels: a hash of everything
// that decides its drawing, and a device-pixel rectangle that holds every pixel it may change
// (its content mask applied). Two scenes' marks give the area where their pictures can differ.

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ui/scene.hpp"

namespace platform::ui {

struct PrimitiveMark {
    std::uint64_t look = 0;
    QRect device;  // empty: the primitive draws nothing
    // Whether its content mask cuts it: a mask that holds all of it need not be applied.
    bool clipped = false;
    // Device pixels it paints over with one opaque colour whatever lay there (empty for most).
    QRect covers;
    // Whether a clip's edge through it may round its pixels a step otherwise than drawing it
    // whole does: it resamples a picture or steps a gradient along the rows.
    bool rounds_at_cuts = false;
};

// Whether a picture of the size lands on whole device pixels one to one at `dest`.
bool placed_one_to_one(const Bounds& dest, std::uint32_t width, std::uint32_t height, float scale);

// Logical bounds that hold every pixel the primitive may touch, before its content mask.
Bounds reach_of(const Primitive& p);
// Whether its content mask cuts all of it away, so that it draws nothing.
bool masked_away(const Primitive& p);

// Without looks, only the rectangles and clips are worked out (looks stay 0).
std::vector<PrimitiveMark> mark_scene(const Scene& scene, float scale, bool looks = true);

// The last primitive that paints all of the area over, so that neither the clear nor the
// primitives before it show there; none when no primitive does.
std::optional<std::size_t> last_covering(const std::vector<PrimitiveMark>& marks, const QRect& area);

// The device pixels of the canvas where pictures of the two scenes can differ: those of the
// primitives that only one of them has (damage_region). None when the primitives they share
// come in another order, which may change any pixel where they overlap.
std::optional<QRegion> damage_between(const std::vector<PrimitiveMark>& before,
                                      const std::vector<PrimitiveMark>& after, const QRect& canvas);

// A region holding every pixel of the rectangles: exactly theirs while they are few, else their
// cells of a 16-pixel grid.
QRegion damage_region(const std::vector<QRect>& rects);

}  // namespace platform::ui
