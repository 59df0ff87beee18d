#include "raster/reveal/wipe.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "raster/hash01.hpp"
#include "raster/rounding.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

float completion_of(const WipeShape& shape) {
    const float c = std::visit([](const auto& s) { return s.completion; }, shape);
    return std::clamp(c, 0.0f, 1.0f);
}

// The remainder of v / 360 taken into 0 .. 360.
float turn_remainder(float v) {
    float r = std::fmod(v, 360.0f);
    if (r < 0) r += 360.0f;
    return r;
}

}  // namespace

WipeRows wipe_rows(const WipeEffect& effect, const EffectPlacement& placement, std::uint64_t width,
                   std::uint64_t height) {
    const float c = completion_of(effect.shape);
    const PixelBox box = layer_box(placement, width, height);
    const float bx = static_cast<float>(box.x), by = static_cast<float>(box.y);
    const float bw = static_cast<float>(box.width), bh = static_cast<float>(box.height);
    if (const auto* linear = std::get_if<LinearWipe>(&effect.shape)) {
        const float angle = linear->angle * 0.017453292f;
        const float sn = std::sin(angle), cs = std::cos(angle);
        const float hx = bw * 0.5f, hy = bh * 0.5f;
        const float u = std::abs(sn * hy) + std::abs(cs * hx);
        const float f = std::max(
            static_cast<float>(static_cast<double>(linear->feather) * placement.scale), 1.0f);
        const float a = (2.0f * u + f) * c + (-u - f);
        return {{{0.0f, c, a, f}, {bx + hx, by + hy, cs, sn}}};
    }
    if (const auto* radial = std::get_if<RadialWipe>(&effect.shape)) {
        const Point2f centre = picture_point(placement, {radial->center[0], radial->center[1]});
        return {
            {{1.0f, c, turn_remainder(radial->start), 0.0f}, {centre[0], centre[1], 0.0f, 0.0f}}};
    }
    const auto& blocks = std::get<BlocksWipe>(effect.shape);
    const float size =
        std::max(static_cast<float>(static_cast<double>(blocks.block) * placement.scale), 1.0f);
    return {{{2.0f, c, size, std::bit_cast<float>(blocks.seed)}, {bx, by, 0.0f, 0.0f}}};
}

float wipe_kept(const WipeRows& rows, std::uint32_t seed, float x, float y) {
    const float c = rows[0][1];
    if (c <= 0) return 1.0f;
    if (c >= 1) return 0.0f;
    const auto [ox, oy, dx, dy] = rows[1];
    const float a = rows[0][2], b = rows[0][3];
    switch (saturate_to<std::uint32_t>(rows[0][0])) {
        case 0: {
            const float k = ((x - ox) * dx + (y - oy) * dy - a) / b;
            return std::min(std::max(k, 0.0f), 1.0f);
        }
        case 1: {
            const float px = x - ox, py = y - oy;
            const float deg = std::atan2(px, -py) * 57.29578f;
            const float r = turn_remainder(deg - a);
            const float arc = std::max(std::sqrt(py * py + px * px), 1.0f) * 3.141593f / 180.0f;
            return std::min(std::max((r - c * 360.0f) * arc + 0.5f, 0.0f), 1.0f);
        }
        default: {
            const auto i = saturate_to<std::int32_t>(std::floor((x - ox) / a));
            const auto j = saturate_to<std::int32_t>(std::floor((y - oy) / a));
            return c > hash01(i, j, seed) ? 0.0f : 1.0f;
        }
    }
}

void CpuKernel<WipeEffect>::apply(const WipeEffect& effect, PictureData& picture,
                                  const EffectPlacement& placement) {
    if (!(completion_of(effect.shape) > 0) || picture.channels != 4) return;
    const WipeRows rows = wipe_rows(effect, placement, picture.width, picture.height);
    const auto seed = std::bit_cast<std::uint32_t>(rows[0][3]);
    for_each_picture_row(picture, [&](std::size_t row, std::span<float> out) {
        const float y = static_cast<float>(row) + 0.5f;
        for (std::size_t col = 0; col < picture.width; ++col) {
            const float k = wipe_kept(rows, seed, static_cast<float>(col) + 0.5f, y);
            if (k < 1.0f)
                for (int c = 0; c < 4; ++c) out[4 * col + c] *= k;
        }
    });
}

}  // namespace raster
