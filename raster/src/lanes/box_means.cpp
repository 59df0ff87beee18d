// The cascade's helpers pass sixteen-lane vectors by value; they are inlined into their AVX-512
// callers, so the calling convention of such values on the baseline target never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "lanes/box_means.hpp"

#include <algorithm>
#include <cstring>

#include "lanes/avx512.hpp"
#include "lanes/mean_cascade.hpp"

namespace raster::lanes {
namespace {

// The rows as pixel quads: for each set of four rows, pixel x of the four in one register.
template <std::size_t Sets>
__attribute__((target("avx512f"), flatten)) void sweep_pixel_rows(
    float* const* rows, const float* const* ahead, std::size_t width,
    std::span<const std::int64_t> radii) {
    const auto n = static_cast<std::int64_t>(width);
    MeanCascade<Sets> cascade(radii, n);
    if (cascade.passes() == 0) return;
    // pixel x of the rows, one register a set of four
    const auto gather = [&](std::int64_t x, float* quads) {
        for (std::size_t g = 0; g < Sets; ++g)
            for (std::size_t j = 0; j < 4; ++j)
                std::memcpy(quads + 16 * g + 4 * j, rows[4 * g + j] + 4 * x, 4 * sizeof(float));
    };
    const auto scatter = [&](std::int64_t x, const float* quads) {
        for (std::size_t g = 0; g < Sets; ++g)
            for (std::size_t j = 0; j < 4; ++j)
                std::memcpy(rows[4 * g + j] + 4 * x, quads + 16 * g + 4 * j, 4 * sizeof(float));
    };
    const auto load = [&](std::int64_t x, Floats16(&e)[4][Sets]) {
        each<Sets>([&](auto g) {
            Floats16 q[4];
            each<4>([&](auto j) { q[j] = load16(rows[4 * g + j] + 4 * x); });
            swap_quads(q);
            each<4>([&](auto b) { e[b][g] = q[b]; });
        });
        if (ahead)  // one cache line of each row ahead every four pixels
            each<4 * Sets>([&](auto j) { __builtin_prefetch(ahead[j] + 4 * x); });
    };
    const auto store = [&](std::int64_t x, const Floats16(&o)[4][Sets]) {
        each<Sets>([&](auto g) {
            Floats16 q[4];
            each<4>([&](auto b) { q[b] = o[b][g]; });
            swap_quads(q);
            each<4>([&](auto j) { store16(rows[4 * g + j] + 4 * x, q[j]); });
        });
    };
    float quads[16 * Sets];
    while (cascade.taken() < n) {
        const std::int64_t x = cascade.taken();
        if (cascade.steady() && x + 4 <= n - 1) {
            cascade.template run<4>(x + (n - 1 - x) / 4 * 4, load, store);
            continue;
        }
        gather(x, quads);
        cascade.take(quads, scatter);
    }
}

}  // namespace

bool takes_box_means(std::span<const std::int64_t> radii) {
    return has_avx512() && radii.size() <= MeanCascade<1>::max_passes &&
           std::ranges::all_of(radii, [](std::int64_t r) { return r <= box_means_widest; });
}

void box_pixel_rows(float* const* rows, const float* const* ahead, std::size_t count, std::size_t n,
                    std::span<const std::int64_t> radii) {
    if (count == 8) return sweep_pixel_rows<2>(rows, ahead, n, radii);
    sweep_pixel_rows<1>(rows, ahead, n, radii);
}

struct ColumnMeans::Walk {
    static constexpr std::size_t registers = samples / 16;
    MeanCascade<registers> cascade;
    float* first;
    std::size_t stride;
    std::int64_t height;
};

ColumnMeans::ColumnMeans(float* first, std::size_t stride, std::size_t height,
                         std::span<const std::int64_t> radii)
    : walk_(new Walk{MeanCascade<Walk::registers>(radii, static_cast<std::int64_t>(height)), first,
                     stride, static_cast<std::int64_t>(height)}) {}
ColumnMeans::ColumnMeans(ColumnMeans&&) noexcept = default;
ColumnMeans& ColumnMeans::operator=(ColumnMeans&&) noexcept = default;
ColumnMeans::~ColumnMeans() = default;

namespace {

__attribute__((target("avx512f"), flatten)) void walk_down(ColumnMeans::Walk& w,
                                                           std::int64_t ready) {
    constexpr std::size_t K = ColumnMeans::Walk::registers;
    MeanCascade<K>& cascade = w.cascade;
    if (cascade.passes() == 0) return;
    const auto row = [&](std::int64_t y) {
        return w.first + static_cast<std::size_t>(y) * w.stride;
    };
    const auto put = [&](std::int64_t y, const float* samples) {
        std::memcpy(row(y), samples, ColumnMeans::samples * sizeof(float));
    };
    const auto load = [&](std::int64_t y, Floats16(&e)[1][K]) {
        each<K>([&](auto k) { e[0][k] = load16(row(y) + 16 * k); });
    };
    const auto store = [&](std::int64_t y, const Floats16(&o)[1][K]) {
        each<K>([&](auto k) { store16(row(y) + 16 * k, o[0][k]); });
    };
    while (cascade.taken() < ready) {
        const std::int64_t stop = std::min(ready, w.height - 1);
        if (cascade.steady() && stop > cascade.taken()) {
            cascade.template run<1>(stop, load, store);
            continue;
        }
        cascade.take(row(cascade.taken()), put);
    }
}

}  // namespace

void ColumnMeans::run(std::size_t ready) {
    walk_down(*walk_, std::min(static_cast<std::int64_t>(ready), walk_->height));
}

}  // namespace raster::lanes
