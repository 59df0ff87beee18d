#include "platform/kit/line_geometry.hpp"

#include <algorithm>

namespace platform::kit {

LineGeometry LineGeometry::measure(std::string_view text, const ui::TextStyle& style,
                                   ui::TextSystem& text_system) {
    LineGeometry geometry;
    geometry.offsets_.push_back(0);
    geometry.xs_.push_back(0);
    for (std::size_t at = 0; at < text.size();) {
        at = next_grapheme(text, at);
        geometry.offsets_.push_back(at);
        // The advance of the whole prefix keeps kerning and shaping across the boundary.
        geometry.xs_.push_back(text_system.line_width(text.substr(0, at), style));
    }
    return geometry;
}

float LineGeometry::x_of(std::size_t offset) const {
    auto after = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
    return xs_[static_cast<std::size_t>(after - offsets_.begin()) - 1];
}

std::size_t LineGeometry::offset_at(float x) const {
    auto after = std::lower_bound(xs_.begin(), xs_.end(), x);
    if (after == xs_.begin()) return offsets_.front();
    if (after == xs_.end()) return offsets_.back();
    auto index = static_cast<std::size_t>(after - xs_.begin());
    return x - xs_[index - 1] < xs_[index] - x ? offsets_[index - 1] : offsets_[index];
}

}  // namespace platform::kit
