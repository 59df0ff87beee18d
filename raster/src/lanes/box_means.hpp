#pragma once
// Box passes of the given radii in turn (running means with held edges) along rows of
// four-channel pixels and down strips of columns, each sample with the bits of box_blur_row's
// passes one after another: the window summed from -0 in order, then moved by
// (entering - leaving), times the single-precision 1 / (2 radius + 1). A radius of zero or less
// is no pass. Each pass keeps a ring of about twice its radius of inputs, so the lanes take at
// most three radii up to `box_means_widest`, and only where the processor runs AVX2 or AVX-512:
// elsewhere takes_box_means() is false and the calls below must not be made.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace raster::lanes {

inline constexpr std::int64_t box_means_widest = 64;

bool takes_box_means(std::span<const std::int64_t> radii);

// The passes along `count` (4 or 8) rows of n four-channel pixels (n >= 1) in place. The n
// pixels of the `count` rows `ahead`, unless null, are asked from memory meanwhile.
void box_pixel_rows(float* const* rows, const float* const* ahead, std::size_t count, std::size_t n,
                    std::span<const std::int64_t> radii);

// The passes down one strip of `samples` samples of a picture's rows, in place, walked from the
// top in steps as the rows above a point become final.
class ColumnMeans {
  public:
    static constexpr std::size_t samples = 64;

    // The strip's samples of row y start at first + y × stride.
    ColumnMeans(float* first, std::size_t stride, std::size_t height,
                std::span<const std::int64_t> radii);
    ColumnMeans(ColumnMeans&&) noexcept;
    ColumnMeans& operator=(ColumnMeans&&) noexcept;
    ~ColumnMeans();

    // Takes the source rows below `ready` (at most the height) not yet taken, and writes the
    // output rows they settle. Rows from the first one not yet taken must hold the source.
    void run(std::size_t ready);

    struct Walk;  // opaque

  private:
    std::unique_ptr<Walk> walk_;
};

}  // namespace raster::lanes
