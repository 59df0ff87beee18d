/*
 * Lets a pass overwrite columns of a picture from the top down while still reading their source,
 * by holding the last few source rows in a ring. begin_row must be called for each row in turn
 * before source or taps is asked about it.
 */
#include "lanes/window_walks.hpp"

namespace raster::lanes {

ColumnStrip::ColumnStrip(PictureData& picture, std::size_t first, std::size_t len,
                         std::size_t depth, Outside outside)
    : samples_(picture.samples.data()),
      stride_(picture.width * picture.channels),
      height_(picture.height),
      first_(first),
      len_(len),
      slots_(std::min(depth + 1, height_)),
      outside_(outside),
      kept_(slots_ * len),
      zeros_(outside == Outside::zero ? len : 0, 0.0f) {}

float* ColumnStrip::begin_row(std::size_t y) {
    current_ = y;
    float* row = samples_ + y * stride_ + first_;
    // With three slots, row 5 lands in slot 2 and replaces row 2.
    std::copy_n(row, len_, kept_.data() + (y % slots_) * len_);
    return row;
}

const float* ColumnStrip::source(std::int64_t v) const {
    const auto last = static_cast<std::int64_t>(height_) - 1;
    if (v < 0 || v > last) {
        if (outside_ == Outside::zero) return zeros_.data();
        v = std::clamp<std::int64_t>(v, 0, last);
    }
    const auto row = static_cast<std::size_t>(v);
    // Rows already begun may be overwritten in the picture; those below still hold their source.
    if (row <= current_) return kept_.data() + (row % slots_) * len_;
    return samples_ + row * stride_ + first_;
}

std::span<const float* const> ColumnStrip::taps(std::size_t y, std::size_t radius) {
    taps_.resize(2 * radius + 1);
    for (std::size_t k = 0; k < taps_.size(); ++k)
        taps_[k] = source(static_cast<std::int64_t>(y + k) - static_cast<std::int64_t>(radius));
    return taps_;
}

}  // namespace raster::lanes
