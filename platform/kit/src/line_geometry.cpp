#include "platform/kit/line_geometry.hpp"

#include <algorithm>

namespace platform::kit {

LineGeometry LineGeometry::measure(std::string_view text, const ui::TextStyle& style,
                                   ui::TextSystem& text_system) {
    // Short lines take the advance of each whole prefix, which keeps kerning and shaping across
    // every boundary. Longer ones are measured in pieces that start after a space or every 64
    // bytes, each piece's prefixes from its start, so that the cost grows with the length
    // rather than its square.
    constexpr std::size_t exact_limit = 256;
    constexpr std::size_t piece_limit = 64;
    LineGeometry geometry;
    geometry.offsets_.push_back(0);
    geometry.xs_.push_back(0);
    std::size_t piece = 0;
    float piece_x = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (text.size() > exact_limit && at > piece &&
            ((text[at - 1] == ' ' && text[at] != ' ') || at - piece >= piece_limit)) {
            piece = at;
            piece_x = geometry.xs_.back();
        }
        at = next_grapheme(text, at);
        geometry.offsets_.push_back(at);
        geometry.xs_.push_back(piece_x +
                               text_system.line_width(text.substr(piece, at - piece), style));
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
