#pragma once
// The emphasised easing of entrances (toast, tour): the cubic Bézier (0.2, 0, 0, 1), solved for
// x by 24 bisection steps and read as y at the last midpoint.

namespace ui {

// Progress t in 0..1 (clamped) to eased progress.
float emphasized_ease(float t);

}  // namespace ui
