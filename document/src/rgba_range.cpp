/*
 * Brings the four components of a colour into 0 to 1, in place.
 */
#include "document/rgba_range.hpp"

#include <algorithm>
#include <cmath>

namespace document {

void clamp_unit_rgba(Rgba& c) {
    // Negative infinity also becomes 1, not 0; clamp alone would let NaN through.
    for (float* f : {&c.r, &c.g, &c.b, &c.a})
        *f = std::isfinite(*f) ? std::clamp(*f, 0.0f, 1.0f) : 1.0f;
}

}  // namespace document
