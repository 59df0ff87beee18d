#include <algorithm>
#include <cstdint>
#include <cstring>

#include "color/cube_lut.hpp"
#include "lanes/avx2.hpp"
#include "raster/adjust/adjust_effects.hpp"
#include "raster/row_loop.hpp"
#include "raster/srgb.hpp"

namespace raster {
namespace {

// A pixel's four channels in one register.
using Pixel = float __attribute__((vector_size(16)));
using PixelIndex = std::int32_t __attribute__((vector_size(16)));

// The orders of the fractions, largest first, that pick cube_tetrahedral's six tetrahedra.
constexpr std::uint8_t tetrahedron_order[6][3] = {{0, 1, 2}, {0, 2, 1}, {2, 0, 1},
                                                  {2, 1, 0}, {1, 2, 0}, {1, 0, 2}};

// The linear table walk of a cube without a shaper, a pixel in registers and no branch on its
// colour; each channel gets map_color's and the scalar walk's operations in their order, so
// their bits. The domain 0 .. 1 skips its subtraction and division, which change no value there.
[[gnu::always_inline]] inline void map_row_through_cube(const color::CubeLutData& table,
                                                        float amount, std::span<float> row) {
    const std::span<const float> cube = table.cube();
    const std::uint32_t n = table.cube_size;
    const float top = static_cast<float>(n - 1);
    const Pixel lo{table.input_lo[0], table.input_lo[1], table.input_lo[2], 0.0f};
    const Pixel span{table.input_hi[0] - table.input_lo[0], table.input_hi[1] - table.input_lo[1],
                     table.input_hi[2] - table.input_lo[2], 1.0f};
    const bool unit_domain = lo[0] == 0.0f && lo[1] == 0.0f && lo[2] == 0.0f && span[0] == 1.0f &&
                             span[1] == 1.0f && span[2] == 1.0f;
    const PixelIndex last = PixelIndex{} + static_cast<std::int32_t>(n - 2);
    const std::size_t step[3] = {1, n, std::size_t{n} * n};
    const std::size_t far_corner = 3 * (step[0] + step[1] + step[2]);
    for (std::size_t i = 0; i + 4 <= row.size(); i += 4) {
        float* px = row.data() + i;
        const float a = px[3];
        if (!(a > 0.0f)) continue;
        Pixel p;
        std::memcpy(&p, px, sizeof p);
        const Pixel c = p / a;
        const Pixel v = c == c ? c : Pixel{};
        Pixel t = unit_domain ? v : (v - lo) / span;
        t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : Pixel{};
        const Pixel x = t * top;
        PixelIndex index = x > 0.0f ? __builtin_convertvector(x, PixelIndex) : PixelIndex{};
        index = index < last ? index : last;
        const Pixel f = x - __builtin_convertvector(index, Pixel);
        // the tetrahedron, as cube_tetrahedral's comparisons choose it
        const int rg = f[0] > f[1], gb = f[1] > f[2], rb = f[0] > f[2], bg = f[2] > f[1],
                  br = f[2] > f[0];
        const int when_rg = (1 - gb) * (2 - rb);
        const int otherwise = 3 + (1 - bg) * (2 - br);
        const std::uint8_t* order = tetrahedron_order[otherwise + rg * (when_rg - otherwise)];
        const float w0 = 1.0f - f[order[0]];
        const float wa = f[order[0]] - f[order[1]];
        const float wb = f[order[1]] - f[order[2]];
        const float w3 = f[order[2]];
        const float* c000 =
            cube.data() +
            3 * (static_cast<std::size_t>(index[0]) +
                 n * (static_cast<std::size_t>(index[1]) + n * static_cast<std::size_t>(index[2])));
        const float* corner_a = c000 + 3 * step[order[0]];
        const float* corner_b = corner_a + 3 * step[order[1]];
        // only the far corner can be the cube's last entry: it is read from one float before
        Pixel e000, ea, eb, e111;
        std::memcpy(&e000, c000, sizeof e000);
        std::memcpy(&ea, corner_a, sizeof ea);
        std::memcpy(&eb, corner_b, sizeof eb);
        std::memcpy(&e111, c000 + far_corner - 1, sizeof e111);
        e111 = __builtin_shufflevector(e111, e111, 1, 2, 3, 3);
        const Pixel mapped = e000 * w0 + ea * wa + eb * wb + e111 * w3;
        Pixel out = (c + (mapped - c) * amount) * a;
        out[3] = a;
        std::memcpy(px, &out, sizeof out);
    }
}

// The walk compiled for AVX2 (no loader-time variant resolver, which the thread sanitizer's
// build cannot run).
__attribute__((target("avx2"))) void map_row_through_cube_avx2(const color::CubeLutData& table,
                                                               float amount, std::span<float> row) {
    map_row_through_cube(table, amount, row);
}

}  // namespace

void CpuKernel<LutEffect>::apply(const LutEffect& e, PictureData& picture, const EffectPlacement&) {
    if (!(e.amount > 0.0f) || e.table == nullptr || picture.channels != 4) return;
    const color::CubeLutData& table = *e.table;
    const float amount = e.amount;
    const bool perceptual = e.perceptual;
    if (!perceptual && table.shaper_size == 0 && table.cube_size >= 2) {
        const bool avx2 = lanes::has_avx2();
        for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
            if (avx2)
                map_row_through_cube_avx2(table, amount, row);
            else
                map_row_through_cube(table, amount, row);
        });
        return;
    }
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        for (std::size_t i = 0; i + 4 <= row.size(); i += 4) {
            float* px = row.data() + i;
            const float a = px[3];
            if (!(a > 0.0f)) continue;
            if (perceptual) {
                color::Rgb c;
                for (int k = 0; k < 3; ++k) c[k] = srgb_encode(std::max(px[k] / a, 0.0f));
                const color::Rgb t = table.map_color(c);
                for (int k = 0; k < 3; ++k)
                    px[k] = srgb_decode(std::max(c[k] + (t[k] - c[k]) * amount, 0.0f)) * a;
            } else {
                const color::Rgb c{px[0] / a, px[1] / a, px[2] / a};
                const color::Rgb t = table.map_color(c);
                for (int k = 0; k < 3; ++k) px[k] = (c[k] + (t[k] - c[k]) * amount) * a;
            }
        }
    });
}

}  // namespace raster
