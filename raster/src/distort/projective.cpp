/*
 * Moves, turns, scales or corner-pins a picture by resampling it through a 3x3 projective map.
 * Each effect first builds rows that run backwards, from an output pixel to its source, because
 * project walks the output and asks where each colour comes from. The fourth column carries no
 * geometry: row 0 holds the opacity and row 1 a flag that is zero when no inverse exists. The rows
 * are worked out in double precision and narrowed to float at the end.
 */
#include "raster/distort/projective.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/bilinear.hpp"
#include "raster/row_loop.hpp"

namespace raster {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// The combined matrix applies r first and l second, so the argument order matters.
Matrix product(const Matrix& l, const Matrix& r) {
    Matrix out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = l[i][0] * r[0][j] + l[i][1] * r[1][j] + l[i][2] * r[2][j];
    return out;
}

// The point in picture pixels, narrowed as the GPU receives it, then widened again.
std::array<double, 2> to_px(const EffectPlacement& placement, Point2f p) {
    const Point2f q = picture_point(placement, {p[0], p[1]});
    return {q[0], q[1]};
}

}  // namespace

// The forward map is a scaled rotation plus a shift (cx, cy) chosen so that the anchor lands on
// the position; the rows returned are its inverse. With scale 2, no rotation, anchor (10, 10) and
// position (30, 10), the shift is (10, -10) and row 0 becomes (0.5, 0, -5), so output x 30 reads
// source x 10.
ProjectMap reposition_rows(const RepositionEffect& e, const EffectPlacement& placement) {
    const auto anchor = to_px(placement, e.anchor);
    const auto position = to_px(placement, e.position);
    const double theta = static_cast<double>(e.rotation) * 0.017453292519943295;
    const double s = e.scale;
    const double a = s * std::cos(theta);
    const double b = s * std::sin(theta);
    const double cx = position[0] - (a * anchor[0] - b * anchor[1]);
    const double cy = position[1] - (b * anchor[0] + a * anchor[1]);
    const double det = a * a + b * b;
    // det is the scale squared, so a scale within about 1e-6 of zero cannot be inverted. The
    // zeroed map has flag 0, and project then clears the picture.
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return {};
    return {{{static_cast<float>(a / det), static_cast<float>(b / det),
              static_cast<float>((-a * cx - b * cy) / det), std::clamp(e.opacity, 0.0f, 1.0f)},
             {static_cast<float>(-b / det), static_cast<float>(a / det),
              static_cast<float>((b * cx - a * cy) / det), 1.0f},
             {0.0f, 0.0f, 1.0f, 0.0f}}};
}

ProjectMap corner_pin_rows(const std::array<Point2f, 4>& corners, const EffectPlacement& placement,
                           std::uint64_t width, std::uint64_t height) {
    const PixelBox box = layer_box(placement, width, height);
    const double bx = static_cast<float>(box.x);
    const double by = static_cast<float>(box.y);
    const double bw = std::max(static_cast<double>(static_cast<float>(box.width)), 1.0);
    const double bh = std::max(static_cast<double>(static_cast<float>(box.height)), 1.0);
    const auto [x0, y0] = to_px(placement, corners[0]);
    const auto [x1, y1] = to_px(placement, corners[1]);
    const auto [x2, y2] = to_px(placement, corners[2]);
    const auto [x3, y3] = to_px(placement, corners[3]);
    // Both are zero when the corners form a parallelogram; g and h then stay 0 and the map is
    // affine. For corners (0, 0), (100, 0), (0, 100) and (80, 80), sx and sy are -20, d is -6000
    // and g and h are 1/3, which sends the square's (1, 1) to x = 133.3 / 1.667 = 80.
    const double sx = x0 - x1 - x2 + x3;
    const double sy = y0 - y1 - y2 + y3;
    double g = 0, h = 0;
    if (std::abs(sx) >= 1e-12 || std::abs(sy) >= 1e-12) {
        const double d = (x1 - x3) * (y2 - y3) - (x2 - x3) * (y1 - y3);
        if (std::abs(d) >= 1e-12) {
            g = (sx * (y2 - y3) - sy * (x2 - x3)) / d;
            h = (sy * (x1 - x3) - sx * (y1 - y3)) / d;
        }
    }
    // Corners 0 to 3 receive the unit square's (0, 0), (1, 0), (0, 1) and (1, 1), in that order.
    const Matrix square_to_quad{{{x1 - x0 + g * x1, x2 - x0 + h * x2, x0},
                                 {y1 - y0 + g * y1, y2 - y0 + h * y2, y0},
                                 {g, h, 1.0}}};
    const Matrix box_to_square{{{1 / bw, 0, -bx / bw}, {0, 1 / bh, -by / bh}, {0, 0, 1}}};
    const Matrix m = product(square_to_quad, box_to_square);
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return {};
    const Matrix adjugate{
        {{m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2],
          m[0][1] * m[1][2] - m[0][2] * m[1][1]},
         {m[1][2] * m[2][0] - m[1][0] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0],
          m[0][2] * m[1][0] - m[0][0] * m[1][2]},
         {m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1],
          m[0][0] * m[1][1] - m[0][1] * m[1][0]}}};
    ProjectMap rows{};
    // The division by det matters for the sign of the third row: a mirrored pin has a negative
    // det, and with the bare adjugate its w would come out negative in project and the picture
    // would be cleared.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) rows[i][j] = static_cast<float>(adjugate[i][j] / det);
    rows[0][3] = 1.0f;
    rows[1][3] = 1.0f;
    return rows;
}

// Rows are sampled from a copy, so pixels already written are not read again as source. A picture
// without four channels is left as it is.
void project(PictureData& picture, const ProjectMap& map) {
    if (picture.channels != 4) return;
    if (map[1][3] == 0.0f) {
        std::fill(picture.samples.begin(), picture.samples.end(), 0.0f);
        return;
    }
    const float a = map[0][0], b = map[0][1], c = map[0][2], opacity = map[0][3];
    const float d = map[1][0], e = map[1][1], f = map[1][2];
    const float g = map[2][0], h = map[2][1], i = map[2][2];
    for_each_picture_row_from_copy(
        picture, [&](std::size_t row, std::span<float> out, const PictureData& source) {
            const float y = static_cast<float>(row) + 0.5f;
            const std::size_t n = picture.width;
            std::vector<float> xs(n), ys(n), ws(n);
            for (std::size_t col = 0; col < n; ++col) {
                const float x = static_cast<float>(col) + 0.5f;
                const float w = h * y + g * x + i;
                ws[col] = w;
                xs[col] = (c + (b * y + a * x)) / w;
                ys[col] = (f + (e * y + d * x)) / w;
            }
            // positions behind the eye are sampled too (bilinear reads any position safely), then
            // cleared
            bilinear_row(source, xs.data(), ys.data(), n, out.data());
            for (std::size_t col = 0; col < n; ++col) {
                float* px = out.data() + 4 * col;
                // Where w is not above 1e-6, NaN included, the pixel becomes clear; elsewhere
                // colour and alpha take the opacity alike.
                for (int k = 0; k < 4; ++k) px[k] = ws[col] > 1e-6f ? px[k] * opacity : 0.0f;
            }
        });
}

void CpuKernel<RepositionEffect>::apply(const RepositionEffect& effect, PictureData& picture,
                                        const EffectPlacement& placement) {
    project(picture, reposition_rows(effect, placement));
}

void CpuKernel<CornerPinEffect>::apply(const CornerPinEffect& effect, PictureData& picture,
                                       const EffectPlacement& placement) {
    project(picture, corner_pin_rows(effect.corners, placement, picture.width, picture.height));
}

}  // namespace raster
