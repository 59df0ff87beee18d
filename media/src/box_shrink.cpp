#include "box_shrink.hpp"

#include <emmintrin.h>

#include <algorithm>

namespace media {
namespace {

// Column sums of this many rows fit in 16 bits.
constexpr std::uint64_t most_rows_in_16_bits = 257;
// Up to this many pixels a box's rounded sum, below 2^24, and its pixel count are exact as
// floats, and the rounded quotient of the two lies at least 1 / n below the next whole number,
// more than half a float step: truncating it gives the integer quotient.
constexpr std::uint64_t most_pixels_for_floats = 65536;

// First source index of box k when `source` items shrink to `boxes`.
std::uint64_t box_start(std::uint64_t source, std::uint64_t boxes, std::uint64_t k) {
    return static_cast<std::uint64_t>((unsigned __int128){source} * k / boxes);
}

std::uint64_t box_end(std::uint64_t source, std::uint64_t boxes, std::uint64_t k) {
    return std::max(box_start(source, boxes, k) + 1, box_start(source, boxes, k + 1));
}

// sums[j] = the sum over `rows` rows from `first` of byte j, for j below `bytes`; sixteen
// bytes a step.
void add_rows_16(const std::uint8_t* first, std::uint64_t stride, std::uint64_t rows,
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

void add_rows_64(const std::uint8_t* first, std::uint64_t stride, std::uint64_t rows,
                 std::uint64_t bytes, std::uint64_t* sums) {
    std::fill(sums, sums + bytes, std::uint64_t{0});
    for (std::uint64_t r = 0; r < rows; ++r) {
        const std::uint8_t* row = first + r * stride;
        for (std::uint64_t j = 0; j < bytes; ++j) sums[j] += row[j];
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
    most_columns_ = *std::max_element(columns_.begin(), columns_.end());
    // box heights are the floor or the ceiling of the source's height over the output's
    most_rows_ = (source.height + height - 1) / height;
}

std::uint64_t BoxShrink::rows_per_task(std::uint64_t bytes) const {
    const std::uint64_t per_row = std::max<std::uint64_t>(most_rows_ * source_.width * 4, 1);
    return std::max<std::uint64_t>(bytes / per_row, 1);
}

void BoxShrink::rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const {
    if (source_.width == std::uint64_t{width_} * 2 && source_.height == std::uint64_t{height_} * 2)
        halved_rows(begin, end, out);
    else if (most_rows_ <= most_rows_in_16_bits &&
             most_rows_ * most_columns_ <= most_pixels_for_floats)
        small_box_rows(begin, end, out);
    else
        large_box_rows(begin, end, out);
}

// Every box two by two: (sum + 2) >> 2 in 16-bit lanes, four output pixels a step.
void BoxShrink::halved_rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    // a 16-bit vector holding pixels p and p + 1: their sums in the low half
    const auto pair = [](__m128i v) { return _mm_add_epi16(v, _mm_srli_si128(v, 8)); };
    for (std::uint64_t y = begin; y < end; ++y) {
        const std::uint8_t* a = source_.data + 2 * y * source_.stride;
        const std::uint8_t* b = a + source_.stride;
        std::uint8_t* o = out + (y - begin) * std::uint64_t{width_} * 4;
        std::uint64_t x = 0;
        for (; x + 4 <= width_; x += 4) {
            const auto* a16 = reinterpret_cast<const __m128i*>(a + 8 * x);
            const auto* b16 = reinterpret_cast<const __m128i*>(b + 8 * x);
            const __m128i a0 = _mm_loadu_si128(a16), a1 = _mm_loadu_si128(a16 + 1);
            const __m128i b0 = _mm_loadu_si128(b16), b1 = _mm_loadu_si128(b16 + 1);
            const __m128i p01 =
                pair(_mm_add_epi16(_mm_unpacklo_epi8(a0, zero), _mm_unpacklo_epi8(b0, zero)));
            const __m128i p23 =
                pair(_mm_add_epi16(_mm_unpackhi_epi8(a0, zero), _mm_unpackhi_epi8(b0, zero)));
            const __m128i p45 =
                pair(_mm_add_epi16(_mm_unpacklo_epi8(a1, zero), _mm_unpacklo_epi8(b1, zero)));
            const __m128i p67 =
                pair(_mm_add_epi16(_mm_unpackhi_epi8(a1, zero), _mm_unpackhi_epi8(b1, zero)));
            const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(p01, p23), two), 2);
            const __m128i high =
                _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(p45, p67), two), 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4 * x), _mm_packus_epi16(low, high));
        }
        for (; x < width_; ++x)
            for (std::uint64_t i = 0; i < 4; ++i) {
                const std::uint64_t j = 8 * x + i;
                o[4 * x + i] =
                    static_cast<std::uint8_t>((a[j] + a[j + 4] + b[j] + b[j + 4] + 2) >> 2);
            }
    }
}

// Each output row of [begin, end): the column sums of its row band by `add_rows` into `Sum`s,
// then each pixel's four bytes by `pixel` (the box's first column sum, its width and its count).
template <class Sum, class AddRows, class Pixel>
void BoxShrink::box_rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out,
                         AddRows add_rows, Pixel pixel) const {
    const std::uint64_t row_bytes = source_.width * 4;
    std::vector<Sum> sums(row_bytes);
    for (std::uint64_t y = begin; y < end; ++y) {
        const std::uint64_t r0 = box_start(source_.height, height_, y);
        const std::uint64_t rows = box_end(source_.height, height_, y) - r0;
        add_rows(source_.data + r0 * source_.stride, source_.stride, rows, row_bytes, sums.data());
        std::uint8_t* o = out + (y - begin) * std::uint64_t{width_} * 4;
        for (std::uint64_t x = 0; x < width_; ++x, o += 4)
            pixel(sums.data() + first_column_[x] * 4, columns_[x], rows * columns_[x], o);
    }
}

// A pixel's four channels side by side: 32-bit column sums added, half the count added, divided
// as floats and truncated.
void BoxShrink::small_box_rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const {
    box_rows<std::uint16_t>(
        begin, end, out, add_rows_16,
        [](const std::uint16_t* s, std::uint32_t columns, std::uint64_t count, std::uint8_t* o) {
            const __m128i zero = _mm_setzero_si128();
            __m128i sum = zero;
            for (std::uint32_t c = 0; c < columns; ++c, s += 4) {
                const __m128i column = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
                sum = _mm_add_epi32(sum, _mm_unpacklo_epi16(column, zero));
            }
            const auto n = static_cast<std::int32_t>(count);
            sum = _mm_add_epi32(sum, _mm_set1_epi32(n / 2));
            const __m128i q =
                _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sum), _mm_set1_ps(float(n))));
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q, q), zero);
            const int four = _mm_cvtsi128_si32(bytes);
            std::copy_n(reinterpret_cast<const std::uint8_t*>(&four), 4, o);
        });
}

// 64-bit sums: a box of a large frame holds more than 2^24 pixels.
void BoxShrink::large_box_rows(std::uint64_t begin, std::uint64_t end, std::uint8_t* out) const {
    box_rows<std::uint64_t>(
        begin, end, out, add_rows_64,
        [](const std::uint64_t* s, std::uint32_t columns, std::uint64_t n, std::uint8_t* o) {
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::uint32_t c = 0; c < columns; ++c, s += 4)
                for (int i = 0; i < 4; ++i) sum[i] += s[i];
            for (int i = 0; i < 4; ++i) o[i] = static_cast<std::uint8_t>((sum[i] + n / 2) / n);
        });
}

}  // namespace media
