#include "box_shrink.hpp"

#include <emmintrin.h>

#include <algorithm>
#include <type_traits>

namespace media {
namespace {

// Boxes below this many pixels have sums, rounding half included, that fit in 32 bits.
constexpr std::uint64_t small_box = std::uint64_t{1} << 24;

// First source index of box k when `source` items shrink to `boxes`.
std::uint64_t box_start(std::uint64_t source, std::uint64_t boxes, std::uint64_t k) {
    return static_cast<std::uint64_t>((unsigned __int128){source} * k / boxes);
}

std::uint64_t box_end(std::uint64_t source, std::uint64_t boxes, std::uint64_t k) {
    return std::max(box_start(source, boxes, k) + 1, box_start(source, boxes, k + 1));
}

// Exact d / n for every 32-bit d: the high half of d times ceil(2^64 / n).
class Divisor {
  public:
    explicit Divisor(std::uint64_t n) : one_(n == 1), reciprocal_(~std::uint64_t{0} / n + 1) {}
    std::uint32_t divide(std::uint32_t d) const {
        if (one_) return d;
        return static_cast<std::uint32_t>((unsigned __int128){reciprocal_} * d >> 64);
    }

  private:
    bool one_;
    std::uint64_t reciprocal_;
};

// sums[j] = sum over `rows` rows from `first` of byte j, for j below `bytes`.
template <class Sum>
void add_rows(const std::uint8_t* first, std::uint64_t stride, std::uint64_t rows,
              std::uint64_t bytes, Sum* sums) {
    std::fill(sums, sums + bytes, Sum{0});
    for (std::uint64_t r = 0; r < rows; ++r) {
        const std::uint8_t* row = first + r * stride;
        for (std::uint64_t j = 0; j < bytes; ++j) sums[j] += row[j];
    }
}

// At most 257 rows, so that each sum fits in 16 bits; sixteen bytes a step.
void add_rows(const std::uint8_t* first, std::uint64_t stride, std::uint64_t rows,
              std::uint64_t bytes, std::uint16_t* sums) {
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t j = 0;
    for (; j + 16 <= bytes; j += 16) {
        __m128i low = zero, high = zero;
        for (std::uint64_t r = 0; r < rows; ++r) {
            const __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + r * stride + j));
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(v, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(v, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + j), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + j + 8), high);
    }
    for (; j < bytes; ++j) {
        std::uint16_t s = 0;
        for (std::uint64_t r = 0; r < rows; ++r) s = std::uint16_t(s + first[r * stride + j]);
        sums[j] = s;
    }
}

}  // namespace

BoxShrink::BoxShrink(BgraView source, std::uint32_t width, std::uint32_t height)
    : source_(source), width_(width), height_(height), first_column_(width), columns_(width) {
    for (std::uint64_t x = 0; x < width; ++x) {
        first_column_[x] = box_start(source.width, width, x);
        columns_[x] =
            static_cast<std::uint32_t>(box_end(source.width, width, x) - first_column_[x]);
    }
    const auto [fewest, most] = std::minmax_element(columns_.begin(), columns_.end());
    fewest_columns_ = *fewest;
    most_columns_ = *most;
    // box heights are the floor or the ceiling of the source's height over the output's
    most_rows_ = (source.height + height - 1) / height;
}

std::uint64_t BoxShrink::rows_per_task(std::uint64_t bytes) const {
    const std::uint64_t per_row = std::max<std::uint64_t>(most_rows_ * source_.width * 4, 1);
    return std::max<std::uint64_t>(bytes / per_row, 1);
}

void BoxShrink::rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const {
    const std::uint64_t most_pixels = most_rows_ * most_columns_;
    if (most_pixels >= small_box)
        rows_with<std::uint64_t, std::uint64_t>(begin, end, out);
    else if (most_rows_ <= 257)
        rows_with<std::uint16_t, std::uint32_t>(begin, end, out);
    else
        rows_with<std::uint32_t, std::uint32_t>(begin, end, out);
}

template <class ColumnSum, class BoxSum>
void BoxShrink::rows_with(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const {
    const std::uint64_t row_bytes = source_.width * 4;
    std::vector<ColumnSum> sums(row_bytes);
    for (std::uint64_t y = begin; y < end; ++y) {
        const std::uint64_t r0 = box_start(source_.height, height_, y);
        const std::uint64_t rows = box_end(source_.height, height_, y) - r0;
        add_rows(source_.data + r0 * source_.stride, source_.stride, rows, row_bytes, sums.data());
        // box widths are fewest_columns_ or one more
        const Divisor divisors[2] = {Divisor(rows * fewest_columns_),
                                     Divisor(rows * (fewest_columns_ + 1))};
        std::uint8_t* o = out + (y - begin) * std::uint64_t{width_} * 4;
        for (std::uint64_t x = 0; x < width_; ++x, o += 4) {
            const ColumnSum* s = sums.data() + first_column_[x] * 4;
            BoxSum b = 0, g = 0, r = 0, a = 0;
            for (std::uint32_t c = 0; c < columns_[x]; ++c, s += 4) {
                b += s[0];
                g += s[1];
                r += s[2];
                a += s[3];
            }
            const std::uint64_t n = rows * columns_[x];
            if constexpr (std::is_same_v<BoxSum, std::uint32_t>) {
                const Divisor& d = divisors[columns_[x] - fewest_columns_];
                const auto half = static_cast<std::uint32_t>(n / 2);
                o[0] = static_cast<std::uint8_t>(d.divide(b + half));
                o[1] = static_cast<std::uint8_t>(d.divide(g + half));
                o[2] = static_cast<std::uint8_t>(d.divide(r + half));
                o[3] = static_cast<std::uint8_t>(d.divide(a + half));
            } else {
                o[0] = static_cast<std::uint8_t>((b + n / 2) / n);
                o[1] = static_cast<std::uint8_t>((g + n / 2) / n);
                o[2] = static_cast<std::uint8_t>((r + n / 2) / n);
                o[3] = static_cast<std::uint8_t>((a + n / 2) / n);
            }
        }
    }
}

}  // namespace media
