// The cascade's helpers pass eight- and sixteen-lane vectors by value; they are inlined into their
// AVX2 and AVX-512 callers, so the calling convention of such values on the baseline target never
// applies.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "lanes/box_means.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"
#include "lanes/mean_cascade.hpp"
#include "lanes/pixel_blocks.hpp"

namespace raster::lanes {
namespace {

// The rows as pixel blocks: for each set of R rows, pixel x of the R in one register.
template <class V, std::size_t Sets>
[[gnu::always_inline]] inline void sweep_rows_of(float* const* rows, const float* const* ahead,
                                                 std::size_t width,
                                                 std::span<const std::int64_t> radii) {
    constexpr std::size_t R = rows_per_register<V>;
    const auto n = static_cast<std::int64_t>(width);
    MeanCascade<V, Sets> cascade(radii, n);
    // With no radius above zero the rows stay as they are; take() would otherwise work on a pass
    // that has no ring.
    if (cascade.passes() == 0) return;
    // pixel x of the rows, one register a set
    const auto gather = [&](std::int64_t x, float* blocks) {
        // Row R * g + j lands at float 4 * (R * g + j), the lane order load() also builds, so
        // single pixels and blocks can alternate on the same running sums.
        for (std::size_t g = 0; g < Sets; ++g)
            for (std::size_t j = 0; j < R; ++j)
                std::memcpy(blocks + 4 * R * g + 4 * j, rows[R * g + j] + 4 * x,
                            4 * sizeof(float));
    };
    const auto scatter = [&](std::int64_t x, const float* blocks) {
        for (std::size_t g = 0; g < Sets; ++g)
            for (std::size_t j = 0; j < R; ++j)
                std::memcpy(rows[R * g + j] + 4 * x, blocks + 4 * R * g + 4 * j,
                            4 * sizeof(float));
    };
    // Register q[j] starts as pixels x .. x + R - 1 of one row; the swap makes it one pixel of R
    // rows, so b steps along the row as the cascade needs.
    const auto load = [&](std::int64_t x, V(&e)[R][Sets]) {
        each<Sets>([&](auto g) {
            V q[R];
            each<R>([&](auto j) { q[j] = load_lanes<V>(rows[R * g + j] + 4 * x); });
            swap_pixels(q);
            each<R>([&](auto b) { e[b][g] = q[b]; });
        });
        // Rounding x down finds the start of a group of four pixels: with R = 4 and x = 6, pixels
        // 4 and 8 are asked for.
        if (ahead)  // one cache line of each row ahead every four pixels
            for (std::int64_t line = x / 4 * 4; line < x + std::int64_t{R}; line += 4)
                each<R * Sets>([&](auto j) { __builtin_prefetch(ahead[j] + 4 * line); });
    };
    // Outputs trail the inputs by the sum of the radii, so the pixels overwritten here have
    // already been loaded.
    const auto store = [&](std::int64_t x, const V(&o)[R][Sets]) {
        each<Sets>([&](auto g) {
            V q[R];
            each<R>([&](auto b) { q[b] = o[b][g]; });
            swap_pixels(q);
            each<R>([&](auto j) { store_lanes(rows[R * g + j] + 4 * x, q[j]); });
        });
    };
    float blocks[4 * R * Sets];
    while (cascade.taken() < n) {
        const std::int64_t x = cascade.taken();
        // The last pixel must go through take(), which adds the held copies past the end. With n =
        // 100, R = 4 and radii 3 and 2, the cascade is steady from x = 6: run() stops at 6 + 93 /
        // 4 * 4 = 98, and pixels 98 and 99 follow singly.
        if (cascade.steady() && x + std::int64_t{R} <= n - 1) {
            cascade.template run<R>(x + (n - 1 - x) / R * R, load, store);
            continue;
        }
        gather(x, blocks);
        cascade.take(blocks, scatter);
    }
}

// Flattening inlines the sweep and its lambdas here, where they are compiled for AVX-512. Sets is
// 1 for four rows and 2 for eight.
template <std::size_t Sets>
__attribute__((target("avx512f"), flatten)) void sweep_rows_sixteen(
    float* const* rows, const float* const* ahead, std::size_t width,
    std::span<const std::int64_t> radii) {
    sweep_rows_of<Floats16, Sets>(rows, ahead, width, radii);
}

// Four rows at a time: the sums of more would not stay in AVX2's sixteen registers.
__attribute__((target("avx2"), flatten)) void sweep_rows_eight(float* const* rows,
                                                               const float* const* ahead,
                                                               std::size_t width,
                                                               std::span<const std::int64_t> radii) {
    sweep_rows_of<Floats8, 2>(rows, ahead, width, radii);
}

}  // namespace

bool takes_box_means(std::span<const std::int64_t> radii) {
    // The size counts radii of zero or less too: {5, 0, 3, 2} is refused although it makes three
    // passes.
    return (has_avx512() || has_avx2()) && radii.size() <= MeanCascade<Floats8, 1>::max_passes &&
           std::ranges::all_of(radii, [](std::int64_t r) { return r <= box_means_widest; });
}

void box_pixel_rows(float* const* rows, const float* const* ahead, std::size_t count, std::size_t n,
                    std::span<const std::int64_t> radii) {
    if (has_avx512()) {
        if (count == 8) return sweep_rows_sixteen<2>(rows, ahead, n, radii);
        return sweep_rows_sixteen<1>(rows, ahead, n, radii);
    }
    // Eight rows take two sweeps, from rows 0 and 4. A null `ahead` has to stay null, as the sweep
    // tests it before prefetching.
    for (std::size_t j = 0; j < count; j += 4)
        sweep_rows_eight(rows + j, ahead ? ahead + j : nullptr, n, radii);
}

// One cascade of sixteen-lane registers over the strip where the processor runs AVX-512, else
// two of eight-lane ones over its halves: AVX2's registers hold the sums of half the strip.
struct ColumnMeans::Walk {
    static constexpr std::size_t registers = 4;
    std::vector<MeanCascade<Floats16, registers>> sixteen;
    // Adding the second cascade may move the first; its ring pointers still hold, since the heap
    // block they point into changes owner, not address.
    std::vector<MeanCascade<Floats8, registers>> eight;
    float* first;
    // Counted in floats, not bytes.
    std::size_t stride;
    std::int64_t height;
};

ColumnMeans::ColumnMeans(float* first, std::size_t stride, std::size_t height,
                         std::span<const std::int64_t> radii)
    : walk_(new Walk{{}, {}, first, stride, static_cast<std::int64_t>(height)}) {
    const auto length = static_cast<std::int64_t>(height);
    // The width is fixed here for the whole walk: the sums and rings live in the chosen cascade,
    // so a later allow_avx512_lanes() cannot switch it midway.
    if (has_avx512())
        walk_->sixteen.emplace_back(radii, length);
    else
        for (int half = 0; half < 2; ++half) walk_->eight.emplace_back(radii, length);
    static_assert(MeanCascade<Floats16, Walk::registers>::floats == samples);
    static_assert(2 * MeanCascade<Floats8, Walk::registers>::floats == samples);
}
// Defaulted here, where Walk is complete, because unique_ptr needs the full type to delete it. A
// moved-from object holds no walk and must not be run.
ColumnMeans::ColumnMeans(ColumnMeans&&) noexcept = default;
ColumnMeans& ColumnMeans::operator=(ColumnMeans&&) noexcept = default;
ColumnMeans::~ColumnMeans() = default;

namespace {

// The cascade down the strip's samples from `first` on, up to row `ready`.
template <class V, std::size_t K>
[[gnu::always_inline]] inline void walk_of(MeanCascade<V, K>& cascade, float* first,
                                           std::size_t stride, std::int64_t height,
                                           std::int64_t ready) {
    using Cascade = MeanCascade<V, K>;
    constexpr std::size_t lanes = Cascade::lanes;
    if (cascade.passes() == 0) return;
    const auto row = [&](std::int64_t y) { return first + static_cast<std::size_t>(y) * stride; };
    const auto put = [&](std::int64_t y, const float* samples) {
        std::memcpy(row(y), samples, Cascade::floats * sizeof(float));
    };
    // A row's samples already lie in lane order, so positions go singly (B = 1) and nothing is
    // transposed.
    const auto load = [&](std::int64_t y, V(&e)[1][K]) {
        each<K>([&](auto k) { e[0][k] = load_lanes<V>(row(y) + lanes * k); });
    };
    const auto store = [&](std::int64_t y, const V(&o)[1][K]) {
        each<K>([&](auto k) { store_lanes(row(y) + lanes * k, o[0][k]); });
    };
    while (cascade.taken() < ready) {
        // The last row is kept for take(). With height 100 and radii 3 and 2, rows 0 .. 5 go
        // singly, 6 .. 98 through run(), and row 99 releases outputs 94 .. 99.
        const std::int64_t stop = std::min(ready, height - 1);
        // Without the second test, a walk that has reached the last row would call run() with
        // nothing to do, forever.
        if (cascade.steady() && stop > cascade.taken()) {
            cascade.template run<1>(stop, load, store);
            continue;
        }
        // The row itself serves as input: its own output is written after the last read of it,
        // even when the last row is fed repeatedly.
        cascade.take(row(cascade.taken()), put);
    }
}

__attribute__((target("avx512f"), flatten)) void walk_down_sixteen(ColumnMeans::Walk& w,
                                                                   std::int64_t ready) {
    walk_of(w.sixteen.front(), w.first, w.stride, w.height, ready);
}

__attribute__((target("avx2"), flatten)) void walk_down_eight(ColumnMeans::Walk& w,
                                                              std::int64_t ready) {
    // The second half starts 1 * 64 / 2 = 32 samples in; both halves advance to the same row.
    for (std::size_t half = 0; half < w.eight.size(); ++half)
        walk_of(w.eight[half], w.first + half * ColumnMeans::samples / 2, w.stride, w.height,
                ready);
}

}  // namespace

void ColumnMeans::run(std::size_t ready) {
    // A `ready` no further than the rows already taken does nothing. With radii 3 and 2, run(40)
    // settles rows 0 .. 34 if more rows follow.
    const std::int64_t until = std::min(static_cast<std::int64_t>(ready), walk_->height);
    if (!walk_->sixteen.empty()) return walk_down_sixteen(*walk_, until);
    walk_down_eight(*walk_, until);
}

}  // namespace raster::lanes
