#pragma once
// Where the colour column's three curve sliders sit on the master curve.

#include <algorithm>

namespace vantor_app::editor {

// The x of curve slider 0, 1 or 2: 0.25, 0.5 and 0.75.
inline double curve_slider_x(int index) {
    return 0.25 * (std::clamp(index, 0, 2) + 1);
}

}  // namespace vantor_app::editor
