#pragma once
// Affine maps of the plane as six doubles (a, b, c, d, e, f): (x, y) goes to
// (a x + c y + e, b x + d y + f).

#include <array>
#include <cmath>

#include "raster/vectors.hpp"

namespace raster {

using Affine = std::array<double, 6>;

inline constexpr Affine identity_affine{1, 0, 0, 1, 0, 0};

inline Point2d apply_affine(const Affine& m, Point2d p) {
    return {m[0] * p[0] + m[2] * p[1] + m[4], m[1] * p[0] + m[3] * p[1] + m[5]};
}

inline double affine_determinant(const Affine& m) { return m[0] * m[3] - m[1] * m[2]; }

// The inverse of a map whose determinant is `det` (which the caller has checked).
inline Affine invert_affine(const Affine& m, double det) {
    const auto [a, b, c, d, e, f] = m;
    return {d / det, -b / det, -c / det, a / det, (c * f - d * e) / det, (b * e - a * f) / det};
}

inline bool affine_is_finite(const Affine& m) {
    for (double v : m)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace raster
