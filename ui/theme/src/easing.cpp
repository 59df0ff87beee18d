#include "ui/theme/easing.hpp"

#include <algorithm>

namespace ui {
namespace {

// One coordinate of the cubic Bézier from 0 to 1 with control values a and b, at s.
float bezier(float a, float b, float s) {
    const float r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

}  // namespace

float emphasized_ease(float t) {
    t = std::clamp(t, 0.f, 1.f);
    float lo = 0, hi = 1, mid = 0.5f;
    for (int step = 0; step < 24; ++step) {
        mid = (lo + hi) / 2;
        if (bezier(0.2f, 0.f, mid) < t) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return bezier(0.f, 1.f, mid);
}

}  // namespace ui
