#pragma once
// Box-average shrinking of B, G, R, A pictures. Output pixel (x, y) of a W' x H' result averages
// the source columns c0 = W x / W' up to max(c0 + 1, W (x + 1) / W') (exclusive) and the rows
// chosen the same way; each channel is (sum + n / 2) / n over the box's n pixels. Column sums
// over a row band are taken once and shared by the band's output pixels, and boxes of up to
// 65536 pixels divide in floating point where that is exact, so the bytes are those of the plain
// per-pixel rule.

#include <cstdint>
#include <vector>

namespace media {

struct BgraView {
    const std::uint8_t* data = nullptr;
    std::uint64_t stride = 0;  // bytes from one row's start to the next, at least width x 4
    std::uint64_t width = 0, height = 0;
};

class BoxShrink {
  public:
    // `width` and `height` are at least 1 and no larger than the source's.
    BoxShrink(BgraView source, std::uint32_t width, std::uint32_t height);

    // Output rows [begin, end) into `out`, width x 4 bytes a row, row `begin` first. Rows may be
    // made side by side on several threads.
    void rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const;

    // Output rows per work item such that each item reads at least about `bytes` source bytes.
    std::uint64_t rows_per_task(std::uint64_t bytes) const;

  private:
    void halved_rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const;
    void small_box_rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const;
    void large_box_rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const;
    template <class Sum, class AddRows, class Pixel>
    void box_rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out, AddRows add_rows,
                  Pixel pixel) const;

    BgraView source_;
    std::uint32_t width_, height_;
    std::vector<std::uint64_t> first_column_;  // per output column
    std::vector<std::uint32_t> columns_;       // per output column, the box's width
    std::uint64_t most_columns_ = 0, most_rows_ = 0;
};

}  // namespace media
