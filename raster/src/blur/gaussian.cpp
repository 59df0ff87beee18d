#include "raster/blur/gaussian.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "lanes/box_means.hpp"
#include "lanes/tap_sums.hpp"
#include "lanes/window_walks.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {

GaussianPlan gaussian_plan(float sigma) {
    GaussianPlan plan;
    if (!(sigma >= 0.3f)) return plan;
    if (sigma <= 8.0f) {
        plan.path = GaussianPlan::Path::exact;
        plan.radius = saturate_to<std::int64_t>(std::ceil(3.0f * sigma));
        return plan;
    }
    plan.path = GaussianPlan::Path::boxes;
    sigma = std::min(sigma, max_blur_sigma);
    const float a = sigma * 12.0f * sigma;
    const std::int64_t n0 = saturate_to<std::int32_t>(std::floor(std::sqrt(a / 3.0f + 1.0f)));
    const std::int64_t wl = n0 + (n0 & 1) - 1;
    const float wlf = static_cast<float>(wl);
    const float m_ideal =
        (a - 3.0f * static_cast<float>(wl * wl) - 12.0f * wlf - 9.0f) / (-4.0f * wlf - 4.0f);
    const std::int64_t m = round_to<std::int32_t>(m_ideal);
    for (std::int64_t i = 0; i < 3; ++i) {
        const std::int64_t width = i < m ? wl : wl + 2;
        plan.box_radii[static_cast<std::size_t>(i)] = std::max<std::int64_t>((width - 1) / 2, 0);
    }
    return plan;
}

std::vector<float> gaussian_weights(float sigma, std::int64_t radius) {
    const float q = (sigma + sigma) * sigma;
    std::vector<float> weights;
    weights.reserve(static_cast<std::size_t>(2 * radius + 1));
    float sum = -0.0f;
    for (std::int64_t k = -radius; k <= radius; ++k) {
        weights.push_back(std::exp(static_cast<float>(-k * k) / q));
        sum += weights.back();
    }
    for (float& w : weights) w /= sum;
    return weights;
}

void box_blur_row(std::span<float> row, std::size_t channels, std::int64_t radius) {
    assert(channels >= 1 && channels <= 4);
    const auto n = static_cast<std::int64_t>(row.size() / channels);
    if (radius <= 0 || n == 0) return;
    radius = std::min(radius, max_box_radius);
    // the source with radius + 1 held pixels on either side, so no read needs a clamp
    const std::int64_t pad = radius + 1;
    std::vector<float> source(static_cast<std::size_t>(n + 2 * pad) * channels);
    for (std::int64_t i = 0; i < n + 2 * pad; ++i) {
        const std::int64_t j = std::clamp<std::int64_t>(i - pad, 0, n - 1);
        std::copy_n(row.data() + static_cast<std::size_t>(j) * channels, channels,
                    source.data() + static_cast<std::size_t>(i) * channels);
    }
    const auto at = [&](std::int64_t k) {  // the pixel at k, for k in -pad .. n - 1 + pad
        return source.data() + static_cast<std::size_t>(k + pad) * channels;
    };
    const float inv = 1.0f / static_cast<float>(2 * radius + 1);
    std::array<float, 4> sum{-0.0f, -0.0f, -0.0f, -0.0f};
    for (std::int64_t k = -radius; k <= radius; ++k)
        for (std::size_t c = 0; c < channels; ++c) sum[c] += at(k)[c];
    for (std::int64_t x = 0; x < n; ++x) {
        float* out = row.data() + static_cast<std::size_t>(x) * channels;
        const float* entering = at(x + radius + 1);
        const float* leaving = at(x - radius);
        for (std::size_t c = 0; c < channels; ++c) {
            out[c] = inv * sum[c];
            sum[c] += entering[c] - leaving[c];
        }
    }
}

namespace {

// The narrowest column strip of the exact path: a ring of its rows for the common radii stays
// in the processor's second-level cache, and each row is long enough for the memory to stream.
constexpr std::size_t exact_strip_pixels = 640;
// Rows of a band blurred along the rows at a time ahead of the walk down the column strips.
constexpr std::size_t box_band_rows = 64;
// A page and a cache line of floats.
constexpr std::size_t page_floats = 4096 / sizeof(float), line_floats = 64 / sizeof(float);
// How many rows ahead of the one it reads the walk down a strip asks the memory for.
constexpr std::int64_t rows_fetched_ahead = 6;

// Four-channel pixels in one register.
using Pixel = float __attribute__((vector_size(16)));

// box_blur_row on Count rows of four channels at once: the rows' running sums are apart, so each
// step's additions do not wait on each other; every sample gets box_blur_row's bits.
template <std::size_t Count>
void box_blur_pixel_rows(float* const* rows, std::size_t n, std::int64_t radius) {
    const auto pad = static_cast<std::size_t>(radius + 1);
    const std::size_t padded = n + 2 * pad;
    // each row with radius + 1 held pixels on either side
    std::vector<Pixel> source(Count * padded);
    for (std::size_t j = 0; j < Count; ++j) {
        Pixel* src = source.data() + j * padded;
        std::memcpy(src + pad, rows[j], n * sizeof(Pixel));
        std::fill_n(src, pad, src[pad]);
        std::fill_n(src + pad + n, pad, src[pad + n - 1]);
    }
    const float inv = 1.0f / static_cast<float>(2 * radius + 1);
    Pixel sum[Count];
    for (std::size_t j = 0; j < Count; ++j) {
        sum[j] = Pixel{-0.0f, -0.0f, -0.0f, -0.0f};
        const Pixel* src = source.data() + j * padded;
        for (std::size_t k = 1; k < 2 * pad; ++k) sum[j] += src[k];
    }
    for (std::size_t x = 0; x < n; ++x) {
#pragma GCC unroll 4
        for (std::size_t j = 0; j < Count; ++j) {
            const Pixel* src = source.data() + j * padded + x;
            const Pixel out = inv * sum[j];
            std::memcpy(rows[j] + 4 * x, &out, sizeof out);
            sum[j] += src[2 * pad] - src[1];
        }
    }
}

// Box passes of the given radii in turn along the rows first .. last - 1 of a four-channel
// picture, eight or four rows at a time where the lanes take them.
void box_blur_pixel_row_range(PictureData& picture, std::span<const std::int64_t> radii,
                              std::size_t first, std::size_t last) {
    constexpr std::size_t group = 8;
    const std::size_t n = picture.width, row = n * 4;
    float* base = picture.samples.data();
    const bool lanes_take = lanes::takes_box_means(radii);
    for (std::size_t y = first; y < last; y += group) {
        float* rows[group];
        const std::size_t count = std::min(group, last - y);
        for (std::size_t j = 0; j < count; ++j) rows[j] = base + (y + j) * row;
        std::size_t done = 0;
        if (lanes_take) {
            // the next group's rows, asked from memory while this group is blurred
            const float* ahead[group];
            const bool next = y + 2 * group <= picture.height;
            for (std::size_t j = 0; next && j < group; ++j) ahead[j] = base + (y + group + j) * row;
            for (const std::size_t together : {group, group / 2}) {
                if (count - done < together) continue;
                lanes::box_pixel_rows(rows + done, together == group && next ? ahead : nullptr,
                                      together, n, radii);
                done += together;
            }
        }
        for (const std::int64_t r : radii) {
            if (r <= 0) continue;
            std::size_t j = done;
            for (; j + 4 <= count; j += 4) box_blur_pixel_rows<4>(rows + j, n, r);
            for (; j < count; ++j) box_blur_pixel_rows<1>(rows + j, n, r);
        }
    }
}

// Box passes of the given radii in turn along the rows first .. last - 1, on the caller's thread.
void box_blur_row_range(PictureData& picture, std::span<const std::int64_t> radii,
                        std::size_t first, std::size_t last) {
    const std::size_t channels = picture.channels, row = picture.width * channels;
    if (channels == 4) return box_blur_pixel_row_range(picture, radii, first, last);
    for (std::size_t y = first; y < last; ++y)
        for (const std::int64_t r : radii)
            box_blur_row(std::span<float>(picture.samples.data() + y * row, row), channels, r);
}

// Box passes of the given radii in turn along every row, groups of rows on the pool.
void box_blur_along_rows(PictureData& picture, std::span<const std::int64_t> radii) {
    constexpr std::size_t group = 8;
    const std::size_t h = picture.height;
    for_each_row_range((h + group - 1) / group, [&](std::size_t begin, std::size_t end) {
        box_blur_row_range(picture, radii, begin * group, std::min(h, end * group));
    });
}

// Running means of the given radii in turn down the columns of one strip, each over the one
// before, edges held at every stage, the last written over the strip. Stage k reads the rows
// of the sequence before it through a ring of 2 radius + 2 rows, made as they are first needed;
// the first sequence is the strip itself, kept before it is written unless the later stages
// keep the output behind every row the first one still reads.
class BoxCascade {
  public:
    BoxCascade(PictureData& picture, std::size_t first, std::size_t len,
               std::span<const std::int64_t> radii)
        : base_(picture.samples.data() + first),
          stride_(picture.width * picture.channels),
          height_(static_cast<std::int64_t>(picture.height)),
          len_(len),
          radii_(radii),
          rings_(radii.size()),
          sums_(radii.size(), std::vector<float>(len)) {
        // The first stage's window leaves source row v when the output has reached row
        // v - (the later stages' radii + 1 each) + radius 0; while that is below v, the rows it
        // reads are not yet written over and it reads the strip itself.
        std::int64_t ahead = 0;
        for (std::size_t k = 1; k < radii.size(); ++k) ahead += radii[k] + 1;
        direct_ = ahead > radii[0];
        for (std::size_t k = direct_ ? 1 : 0; k < radii.size(); ++k) {
            Ring& ring = rings_[k];
            ring.slots = static_cast<std::size_t>(std::min(2 * radii[k] + 2, height_));
            ring.rows.resize(ring.slots * len);
        }
    }

    // Output rows up to `until` - 1 (at most the height), on from the last one made.
    void run(std::int64_t until) {
        for (; done_ < std::min(until, height_); ++done_)
            step(radii_.size() - 1, done_, base_ + static_cast<std::size_t>(done_) * stride_);
    }
    void run() { run(height_); }

  private:
    struct Ring {
        std::vector<float> rows;
        std::size_t slots = 0;
        std::int64_t made = 0;
    };

    // Row v (clamped to the strip) of the sequence that stage k reads.
    const float* row(std::size_t k, std::int64_t v) {
        v = std::clamp<std::int64_t>(v, 0, height_ - 1);
        if (k == 0 && direct_) return base_ + static_cast<std::size_t>(v) * stride_;
        Ring& ring = rings_[k];
        const auto slot = [&](std::int64_t i) {
            return ring.rows.data() + static_cast<std::size_t>(i) % ring.slots * len_;
        };
        for (; ring.made <= v; ++ring.made) {
            if (k == 0)
                std::copy_n(base_ + static_cast<std::size_t>(ring.made) * stride_, len_,
                            slot(ring.made));
            else
                step(k - 1, ring.made, slot(ring.made));
        }
        return slot(v);
    }

    // Row y of stage k's output into out; rows of every stage are made in order from the top.
    void step(std::size_t k, std::int64_t y, float* out) {
        const std::int64_t r = radii_[k];
        float* sum = sums_[k].data();
        if (y == 0) {
            std::fill_n(sum, len_, -0.0f);
            for (std::int64_t t = -r; t <= r; ++t) {
                const float* source = row(k, t);
                for (std::size_t s = 0; s < len_; ++s) sum[s] += source[s];
            }
        }
        const float* entering = row(k, y + r + 1);
        const float* leaving = row(k, y - r);
        if (k == 0 && direct_ && y + r + 1 + rows_fetched_ahead < height_) {
            // the strip's rows are far apart in memory, each one too short for the processor
            // to fetch it ahead on its own
            const float* next =
                base_ + static_cast<std::size_t>(y + r + 1 + rows_fetched_ahead) * stride_;
            for (std::size_t s = 0; s < len_; s += 16) __builtin_prefetch(next + s);
        }
        lanes::running_mean_step(sum, entering, leaving, 1.0f / static_cast<float>(2 * r + 1), out,
                                 len_);
    }

    float* base_;
    std::size_t stride_;
    std::int64_t height_;
    std::size_t len_;
    std::span<const std::int64_t> radii_;
    std::vector<Ring> rings_;
    std::vector<std::vector<float>> sums_;
    bool direct_ = false;
    std::int64_t done_ = 0;
};

// Box passes of the given radii (each at least 1) along the rows, then down the columns. On
// many workers, every row and then every column strip on the pool. On one, the rows are blurred
// in bands just ahead of the column strips' walk down, so each band is read from memory once and
// is still in cache when the strips take it; where the lanes take the radii, the strips are
// narrow, and each pass keeps its last rows in the first-level cache. The same operations on
// every sample either way.
void box_blurs(PictureData& picture, std::span<const std::int64_t> radii) {
    if (picture.width == 0 || picture.height == 0) return;
    const std::size_t row = picture.width * picture.channels;
    if (row_workers() > 1) {
        const std::size_t strip = lanes::column_strip_samples(row);
        box_blur_along_rows(picture, radii);
        for_each_row((row + strip - 1) / strip, [&](std::size_t s) {
            BoxCascade(picture, s * strip, std::min(strip, row - s * strip), radii).run();
        });
        return;
    }
    // narrow strips from the left where the lanes take them, wide ones for the rest
    std::vector<lanes::ColumnMeans> narrow;
    std::size_t covered = 0;
    if (lanes::takes_box_means(radii))
        for (; covered + lanes::ColumnMeans::samples <= row; covered += lanes::ColumnMeans::samples)
            narrow.emplace_back(picture.samples.data() + covered, row, picture.height, radii);
    std::vector<BoxCascade> wide;
    const std::size_t rest = row - covered;
    const std::size_t strip = lanes::column_strip_samples(rest);
    for (std::size_t first = covered; first < row; first += strip)
        wide.emplace_back(picture, first, std::min(strip, row - first), radii);
    // an output row's windows reach this many rows below it
    std::int64_t reach = 0;
    for (const std::int64_t r : radii) reach += r + 1;
    for (std::size_t first = 0; first < picture.height; first += box_band_rows) {
        const std::size_t last = std::min(picture.height, first + box_band_rows);
        box_blur_row_range(picture, radii, first, last);
        for (lanes::ColumnMeans& strip_means : narrow) strip_means.run(last);
        const auto ready = last == picture.height ? static_cast<std::int64_t>(last)
                                                  : static_cast<std::int64_t>(last) - reach;
        for (BoxCascade& cascade : wide) cascade.run(ready);
    }
}

// One row of `width` pixels convolved along itself into out. The radius pixels before and after
// it are those of `before` and `after`, or its edge pixels held where those are null. The pixels
// whose window lies inside the row read it in place; the few within radius of an end read a copy
// (`held`, room for width + 2 radius pixels). `taps` has room for 2 radius + 1 pointers.
void convolve_row(const float* src, const float* before, const float* after, std::size_t width,
                  std::size_t channels, std::span<const float> kernel, float* held,
                  const float** taps, float* out) {
    const std::size_t span = kernel.size(), radius = span / 2;
    // pixel i of the row, for i in -radius .. width - 1 + radius
    const auto pixel = [&](std::int64_t i) {
        const auto n = static_cast<std::int64_t>(width), r = static_cast<std::int64_t>(radius);
        if (i < 0) return before ? before + static_cast<std::size_t>(i + r) * channels : src;
        if (i >= n)
            return after ? after + static_cast<std::size_t>(i - n) * channels
                         : src + (width - 1) * channels;
        return src + static_cast<std::size_t>(i) * channels;
    };
    // outputs first .. last - 1 through the copy of the pixels first - radius ..
    // last - 1 + radius
    const auto through_copy = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = 0; i < last - first + 2 * radius; ++i)
            std::copy_n(pixel(static_cast<std::int64_t>(first + i) -
                              static_cast<std::int64_t>(radius)),
                        channels, held + i * channels);
        for (std::size_t k = 0; k < span; ++k) taps[k] = held + k * channels;
        lanes::symmetric_tap_sum(taps, kernel.data(), span, out + first * channels,
                                 (last - first) * channels);
    };
    if (width <= 2 * radius) return through_copy(0, width);
    through_copy(0, radius);
    for (std::size_t k = 0; k < span; ++k) taps[k] = src + k * channels;
    lanes::symmetric_tap_sum(taps, kernel.data(), span, out + radius * channels,
                             (width - 2 * radius) * channels);
    through_copy(width - radius, width);
}

// The exact path in one sweep down each band of rows and, across a wide picture, each column
// strip of the band in turn, so that the strip's ring of rows stays in cache: every source row
// of the strip is convolved along itself into the ring, and each group of output rows is the
// weighted sum of the ring rows around it, written over the picture once the rows below it that
// it reads are in the ring. A band reads the source rows just outside it from copies taken
// before any band writes, and a strip the pixels left of it from copies taken before the strip
// there writes them.
void exact_blur(PictureData& picture, std::span<const float> kernel, std::size_t radius) {
    const std::size_t channels = picture.channels, width = picture.width;
    const std::size_t row = width * channels;
    const std::size_t height = picture.height, span = 2 * radius + 1;
    // output rows made together, each ring row read once for each set of them the lanes make at
    // once (six or eight)
    constexpr std::size_t group = 24;
    const std::size_t slots = span + group - 1;
    const std::size_t bands =
        std::clamp<std::size_t>(height / std::max<std::size_t>(span, 16), 1, row_workers());
    const std::size_t band_rows = (height + bands - 1) / bands;
    // strips of about equal width, each wider than the radius
    const std::size_t strips = std::max<std::size_t>(width / exact_strip_pixels, 1);
    const auto strip_start = [&](std::size_t s) { return s * width / strips; };
    const std::size_t widest = (width + strips - 1) / strips;
    float* base = picture.samples.data();
    // for the boundary at the top of band b (b >= 1), the source rows within radius of it
    std::vector<float> halos(bands * 2 * radius * row);
    const auto halo_row = [&](std::size_t b, std::size_t v) {
        return halos.data() + ((b * 2 * radius) + (v + radius - b * band_rows)) * row;
    };
    for_each_row(bands, [&](std::size_t b) {
        if (b == 0) return;
        const std::size_t top = b * band_rows;
        for (std::size_t v = top - std::min(top, radius); v < std::min(height, top + radius); ++v)
            std::copy_n(base + v * row, row, halo_row(b, v));
    });
    for_each_row(bands, [&](std::size_t b) {
        const std::size_t first = b * band_rows, last = std::min(height, first + band_rows);
        if (first >= last) return;
        const auto source = [&](std::size_t v) -> const float* {
            if (v < first) return halo_row(b, v);
            if (v >= last) return halo_row(b + 1, v);
            return base + v * row;
        };
        // the radius pixels left of strip s >= 1 in the band's rows
        const std::size_t edge = radius * channels;
        std::vector<float> lefts((strips - 1) * (last - first) * edge);
        const auto left_of = [&](std::size_t s, std::size_t v) {
            return lefts.data() + ((s - 1) * (last - first) + (v - first)) * edge;
        };
        for (std::size_t s = 1; s < strips; ++s)
            for (std::size_t v = first; v < last; ++v)
                std::copy_n(base + v * row + strip_start(s) * channels - edge, edge,
                            left_of(s, v));
        // ring rows a page and a cache line apart at least, so the rows a window reads at one
        // column lie in different sets of the first-level cache
        const std::size_t ring_stride =
            (widest * channels + page_floats - 1) / page_floats * page_floats + line_floats;
        std::vector<float> ring(slots * ring_stride);
        std::vector<float> held((widest + 2 * radius) * channels);
        std::vector<const float*> taps(slots);
        const auto clamped = [&](std::int64_t v) {
            return static_cast<std::size_t>(
                std::clamp<std::int64_t>(v, 0, static_cast<std::int64_t>(height) - 1));
        };
        std::vector<float> quads(channels == 4 ? (widest + span) * 16 + 16 : 0);
        for (std::size_t s = 0; s < strips; ++s) {
            const std::size_t x0 = strip_start(s), x1 = strip_start(s + 1), n = x1 - x0;
            const std::size_t len = n * channels;
            const auto slot = [&](std::size_t v) { return ring.data() + v % slots * ring_stride; };
            const auto middle = [&](std::size_t v) { return source(v) + x0 * channels; };
            const auto before = [&](std::size_t v) -> const float* {
                if (s == 0) return nullptr;
                return v >= first && v < last ? left_of(s, v) : source(v) + x0 * channels - edge;
            };
            const auto after = [&](std::size_t v) -> const float* {
                return s + 1 == strips ? nullptr : source(v) + x1 * channels;
            };
            std::size_t made = first - std::min(first, radius);
            for (std::size_t y = first; y < last; y += group) {
                const std::size_t outputs = std::min(group, last - y);
                const std::size_t needed = std::min(height - 1, y + outputs - 1 + radius);
                while (made <= needed) {
                    if (channels == 4 && needed - made >= 3) {
                        const float* rows[4] = {middle(made), middle(made + 1), middle(made + 2),
                                                middle(made + 3)};
                        const float* lefts4[4] = {before(made), before(made + 1),
                                                  before(made + 2), before(made + 3)};
                        const float* rights4[4] = {after(made), after(made + 1), after(made + 2),
                                                   after(made + 3)};
                        float* outs[4] = {slot(made), slot(made + 1), slot(made + 2),
                                          slot(made + 3)};
                        // the next four rows, asked from memory while these are convolved
                        const bool next = made + 8 <= last;
                        const float* ahead[4] = {};
                        for (std::size_t j = 0; next && j < 4; ++j) ahead[j] = middle(made + 4 + j);
                        if (lanes::symmetric_pixel_rows(rows, s == 0 ? nullptr : lefts4,
                                                        s + 1 == strips ? nullptr : rights4,
                                                        next ? ahead : nullptr, n, kernel.data(),
                                                        span, outs, quads.data())) {
                            made += 4;
                            continue;
                        }
                    }
                    convolve_row(middle(made), before(made), after(made), n, channels, kernel,
                                 held.data(), taps.data(), slot(made));
                    ++made;
                }
                for (std::size_t i = 0; i < span + outputs - 1; ++i)
                    taps[i] = slot(clamped(static_cast<std::int64_t>(y + i) -
                                           static_cast<std::int64_t>(radius)));
                float* outs[group];
                for (std::size_t m = 0; m < outputs; ++m) outs[m] = base + (y + m) * row + x0 * channels;
                lanes::symmetric_window_sums(taps.data(), kernel.data(), span, outs, outputs, len);
            }
        }
    });
}

}  // namespace

void box_blur(PictureData& picture, std::int64_t radius) {
    if (radius <= 0) return;
    radius = std::min(radius, max_box_radius);
    box_blurs(picture, std::span<const std::int64_t>(&radius, 1));
}

void gaussian_blur(PictureData& picture, float sigma) {
    if (picture.width == 0 || picture.height == 0) return;
    const GaussianPlan plan = gaussian_plan(sigma);
    switch (plan.path) {
        case GaussianPlan::Path::none:
            return;
        case GaussianPlan::Path::exact: {
            const std::vector<float> kernel = gaussian_weights(sigma, plan.radius);
            exact_blur(picture, kernel, static_cast<std::size_t>(plan.radius));
            return;
        }
        case GaussianPlan::Path::boxes: {
            // every box pass along the rows, then every pass down the columns: the passes
            // commute, and each row or column strip stays in cache through all three
            std::vector<std::int64_t> radii;
            for (const std::int64_t r : plan.box_radii)
                if (r > 0) radii.push_back(r);
            if (!radii.empty()) box_blurs(picture, radii);
            return;
        }
    }
}

}  // namespace raster
