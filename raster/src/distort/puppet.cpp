#include "raster/distort/puppet.hpp"

#include <cmath>

#include "raster/bilinear.hpp"
#include "raster/row_loop.hpp"

namespace raster {

std::optional<std::vector<Row4>> puppet_pins(std::span<const PuppetPinPair> pins,
                                             const EffectPlacement& placement) {
    bool moved = false;
    for (const PuppetPinPair& pin : pins)
        if (!(std::abs(pin[0][0] - pin[1][0]) < 1e-4f) ||
            !(std::abs(pin[0][1] - pin[1][1]) < 1e-4f))
            moved = true;
    if (!moved) return std::nullopt;
    std::vector<Row4> rows;
    rows.reserve(pins.size());
    for (const PuppetPinPair& pin : pins) {
        const Point2f rest = picture_point(placement, {pin[0][0], pin[0][1]});
        const Point2f now = picture_point(placement, {pin[1][0], pin[1][1]});
        rows.push_back({rest[0], rest[1], now[0], now[1]});
    }
    return rows;
}

void puppet_warp(PictureData& picture, std::span<const Row4> pins) {
    if (picture.channels != 4 || pins.empty()) return;
    for_each_picture_row_from_copy(
        picture, [&](std::size_t row, std::span<float> out, const PictureData& source) {
            std::vector<float> weights(pins.size());
            const float y = static_cast<float>(row) + 0.5f;
            for (std::size_t col = 0; col < picture.width; ++col) {
                const float x = static_cast<float>(col) + 0.5f;
                float total = 0, fx = 0, fy = 0, tx = 0, ty = 0;
                for (std::size_t k = 0; k < pins.size(); ++k) {
                    const Row4& pin = pins[k];
                    const float ddy = pin[3] - y, ddx = pin[2] - x;
                    const float w = 1.0f / (ddy * ddy + ddx * ddx + 0.001f);
                    weights[k] = w;
                    total += w;
                    fx += w * pin[0];
                    fy += w * pin[1];
                    tx += w * pin[2];
                    ty += w * pin[3];
                }
                const float px = fx / total, py = fy / total, qx = tx / total, qy = ty / total;
                float re = 0, im = 0;
                for (std::size_t k = 0; k < pins.size(); ++k) {
                    const Row4& pin = pins[k];
                    const float ax = pin[2] - qx, ay = pin[3] - qy;
                    const float bx = pin[0] - px, by = pin[1] - py;
                    re += weights[k] * (ax * bx + ay * by);
                    im += weights[k] * (ax * by - ay * bx);
                }
                const float len = std::sqrt(re * re + im * im);
                float cs = 1, sn = 0;
                if (len > 1e-9f) {
                    cs = re / len;
                    sn = im / len;
                }
                const float dx = x - qx, dy = y - qy;
                const Rgba s = bilinear(source, px + cs * dx - sn * dy, py + sn * dx + cs * dy);
                std::copy(s.begin(), s.end(), out.data() + 4 * col);
            }
        });
}

void CpuKernel<PuppetEffect>::apply(const PuppetEffect& effect, PictureData& picture,
                                    const EffectPlacement& placement) {
    if (const auto pins = puppet_pins(effect.pins, placement)) puppet_warp(picture, *pins);
}

}  // namespace raster
