/*
 * Bends a picture by pins, each with a rest point and a moved point, giving every pixel the rigid
 * motion that best fits the pins, near ones counting most. puppet_pins converts the pairs to
 * picture pixels or reports that nothing moved; puppet_warp then fills one row of source positions
 * at a time for warp_row_positions to sample. The positions are computed sixteen at once or one by
 * one with the same formula, so a change to one path must be made in the other.
 */
#include "raster/distort/puppet.hpp"

#include <immintrin.h>

#include <cmath>

#include "lanes/avx512.hpp"
#include "warp_rows.hpp"

namespace raster {

// Returns nothing when no pin moved by 1e-4 or more on either axis, which includes an empty list,
// and the caller then skips the resampling. Once one pin has moved all are returned, since the
// still ones hold their surroundings in place.
std::optional<std::vector<Row4>> puppet_pins(std::span<const PuppetPinPair> pins,
                                             const EffectPlacement& placement) {
    bool moved = false;
    // The negated comparisons make a NaN coordinate count as moved.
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

namespace {

// The source of the pixel centre (x, y): the pins' rest and moved centroids, weighted by the
// inverse squared distance to the moved pins, and the best rotation between them. `weights`
// has room for one weight per pin.
Point2f pin_source(std::span<const Row4> pins, float x, float y, float* weights) {
    float total = 0, fx = 0, fy = 0, tx = 0, ty = 0;
    for (std::size_t k = 0; k < pins.size(); ++k) {
        const Row4& pin = pins[k];
        const float ddy = pin[3] - y, ddx = pin[2] - x;
        // The 0.001 keeps the weight finite, at about 1000, when the pixel sits right on a moved
        // pin.
        const float w = 1.0f / (ddy * ddy + ddx * ddx + 0.001f);
        weights[k] = w;
        total += w;
        fx += w * pin[0];
        fy += w * pin[1];
        tx += w * pin[2];
        ty += w * pin[3];
    }
    const float px = fx / total, py = fy / total, qx = tx / total, qy = ty / total;
    // re and im sum the weighted dot and cross products of each pin's moved and rest offsets, so
    // together they point along the turn from moved back to rest.
    float re = 0, im = 0;
    for (std::size_t k = 0; k < pins.size(); ++k) {
        const Row4& pin = pins[k];
        const float ax = pin[2] - qx, ay = pin[3] - qy;
        const float bx = pin[0] - px, by = pin[1] - py;
        re += weights[k] * (ax * bx + ay * by);
        im += weights[k] * (ax * by - ay * bx);
    }
    const float len = std::sqrt(re * re + im * im);
    // Offsets that cancel out, as with a single pin, give no direction; the identity then stays
    // and the result is a plain shift. A lone pin moved from (10, 10) to (14, 10) sends pixel
    // position (14, 10) back to (10, 10).
    float cs = 1, sn = 0;
    if (len > 1e-9f) {
        cs = re / len;
        sn = im / len;
    }
    const float dx = x - qx, dy = y - qy;
    return {px + cs * dx - sn * dy, py + sn * dx + cs * dy};
}

// pin_source of the pixels 0 .. n - 1 of a row at height y, sixteen at a time with the same
// operations in every lane; the count done. `weights` has room for 16 weights per pin.
__attribute__((target("avx512f"))) std::size_t pin_sources_avx512(std::span<const Row4> pins,
                                                                  float y, float* xs, float* ys,
                                                                  std::size_t n, float* weights) {
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
    const __m512 steps = _mm512_setr_ps(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::size_t col = 0;
    // Only whole groups of sixteen are done: a width of 37 gives 32 columns here and leaves 5 to
    // the caller. Below 2^24 each column index is exact as a float; columns past that also go to
    // the scalar loop.
    for (; col + 16 <= n && col < (1u << 24); col += 16) {
        const __m512 x = _mm512_add_ps(
            _mm512_add_ps(_mm512_set1_ps(static_cast<float>(col)), steps), _mm512_set1_ps(0.5f));
        __m512 total = zero, fx = zero, fy = zero, tx = zero, ty = zero;
        for (std::size_t k = 0; k < pins.size(); ++k) {
            const Row4& pin = pins[k];
            const __m512 ddy = _mm512_set1_ps(pin[3] - y);
            const __m512 ddx = _mm512_sub_ps(_mm512_set1_ps(pin[2]), x);
            const __m512 d2 =
                _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(ddy, ddy), _mm512_mul_ps(ddx, ddx)),
                              _mm512_set1_ps(0.001f));
            const __m512 w = _mm512_div_ps(one, d2);
            // Pin k owns the sixteen floats from 16 * k, one per lane, and the second pass reads
            // them back from there.
            _mm512_storeu_ps(weights + 16 * k, w);
            total = _mm512_add_ps(total, w);
            fx = _mm512_add_ps(fx, _mm512_mul_ps(w, _mm512_set1_ps(pin[0])));
            fy = _mm512_add_ps(fy, _mm512_mul_ps(w, _mm512_set1_ps(pin[1])));
            tx = _mm512_add_ps(tx, _mm512_mul_ps(w, _mm512_set1_ps(pin[2])));
            ty = _mm512_add_ps(ty, _mm512_mul_ps(w, _mm512_set1_ps(pin[3])));
        }
        const __m512 px = _mm512_div_ps(fx, total), py = _mm512_div_ps(fy, total);
        const __m512 qx = _mm512_div_ps(tx, total), qy = _mm512_div_ps(ty, total);
        __m512 re = zero, im = zero;
        for (std::size_t k = 0; k < pins.size(); ++k) {
            const Row4& pin = pins[k];
            const __m512 w = _mm512_loadu_ps(weights + 16 * k);
            const __m512 ax = _mm512_sub_ps(_mm512_set1_ps(pin[2]), qx);
            const __m512 ay = _mm512_sub_ps(_mm512_set1_ps(pin[3]), qy);
            const __m512 bx = _mm512_sub_ps(_mm512_set1_ps(pin[0]), px);
            const __m512 by = _mm512_sub_ps(_mm512_set1_ps(pin[1]), py);
            re = _mm512_add_ps(
                re, _mm512_mul_ps(w, _mm512_add_ps(_mm512_mul_ps(ax, bx), _mm512_mul_ps(ay, by))));
            im = _mm512_add_ps(
                im, _mm512_mul_ps(w, _mm512_sub_ps(_mm512_mul_ps(ax, by), _mm512_mul_ps(ay, bx))));
        }
        // the masked form with every lane on: the plain one starts from an undefined register
        const __m512 len = _mm512_maskz_sqrt_ps(
            0xffff, _mm512_add_ps(_mm512_mul_ps(re, re), _mm512_mul_ps(im, im)));
        // Lanes at or below the limit, or NaN, keep cs at 1 and sn at 0, which matches the scalar
        // branch.
        const __mmask16 turned = _mm512_cmp_ps_mask(len, _mm512_set1_ps(1e-9f), _CMP_GT_OQ);
        const __m512 cs = _mm512_mask_div_ps(one, turned, re, len);
        const __m512 sn = _mm512_maskz_div_ps(turned, im, len);
        const __m512 dx = _mm512_sub_ps(x, qx), dy = _mm512_sub_ps(_mm512_set1_ps(y), qy);
        _mm512_storeu_ps(xs + col, _mm512_sub_ps(_mm512_add_ps(px, _mm512_mul_ps(cs, dx)),
                                                 _mm512_mul_ps(sn, dy)));
        _mm512_storeu_ps(ys + col, _mm512_add_ps(_mm512_add_ps(py, _mm512_mul_ps(sn, dx)),
                                                 _mm512_mul_ps(cs, dy)));
    }
    return col;
}

}  // namespace

void puppet_warp(PictureData& picture, std::span<const Row4> pins) {
    // Without pins the total weight would be 0 and the centroids 0 / 0.
    if (pins.empty()) return;
    warp_row_positions(picture, [&](float y, float* xs, float* ys) {
        std::vector<float> weights(16 * pins.size());
        // The processor check has to come before the call, since AVX-512 instructions fault on a
        // processor that lacks them. The loop below starts at whatever column was reached, so it
        // does the tail or the whole row.
        std::size_t col = lanes::has_avx512()
                              ? pin_sources_avx512(pins, y, xs, ys, picture.width, weights.data())
                              : 0;
        for (; col < picture.width; ++col) {
            const Point2f s = pin_source(pins, static_cast<float>(col) + 0.5f, y, weights.data());
            xs[col] = s[0];
            ys[col] = s[1];
        }
    });
}

void CpuKernel<PuppetEffect>::apply(const PuppetEffect& effect, PictureData& picture,
                                    const EffectPlacement& placement) {
    if (const auto pins = puppet_pins(effect.pins, placement)) puppet_warp(picture, *pins);
}

}  // namespace raster
