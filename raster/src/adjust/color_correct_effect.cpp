#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "adjust/color_correct_rows.hpp"
#include "lanes/avx2.hpp"
#include "lanes/avx512.hpp"
#include "lanes/power_lanes.hpp"
#include "lanes/srgb_lanes.hpp"
#include "raster/row_loop.hpp"

namespace raster {

ColorCorrectPlan color_correct_plan(const ColorCorrectEffect& e) {
    ColorCorrectPlan plan;
    const float exposure = std::exp2(e.exposure);
    plan.gain = {(1.0f + e.temperature / 100.0f * 0.25f) * exposure,
                 (1.0f - e.tint / 100.0f * 0.25f) * exposure,
                 (1.0f - e.temperature / 100.0f * 0.25f) * exposure};
    plan.contrast =
        e.contrast >= 0 ? 1.0f / (e.contrast * -0.9f / 100.0f + 1.0f) : e.contrast / 100.0f + 1.0f;
    plan.brightness = e.brightness / 100.0f * 0.5f;
    plan.saturation = e.saturation / 100.0f + 1.0f;
    plan.inverse_gamma = 1.0f / e.gamma;
    plan.rotates_hue = e.hue != 0;
    if (plan.rotates_hue) {
        const float t = e.hue * 0.017453292f, sn = std::sin(t), cs = std::cos(t);
        plan.hue = {
            Rgb{0.2126f + 0.7874f * cs - 0.2126f * sn, 0.7152f - 0.7152f * cs - 0.7152f * sn,
                0.0722f - 0.0722f * cs + 0.9278f * sn},
            Rgb{0.2126f - 0.2126f * cs + 0.143f * sn, 0.7152f + 0.2848f * cs + 0.14f * sn,
                0.0722f - 0.0722f * cs - 0.283f * sn},
            Rgb{0.2126f - 0.2126f * cs - 0.7874f * sn, 0.7152f - 0.7152f * cs + 0.7152f * sn,
                0.0722f + 0.9278f * cs + 0.0722f * sn}};
    }
    return plan;
}

namespace {

// How the gamma's power is taken (color_correct_rows.hpp).
enum class Power { none, lanes, exact };

// The correction of the encoded straight colours r, g, b (values or lanes) after the gain.
template <class V>
void correct(const ColorCorrectPlan& plan, Power power, V& r, V& g, V& b) {
    const V zero{};
    for (V* c : {&r, &g, &b}) {
        V& x = *c;
        x = (x - 0.5f) * plan.contrast + 0.5f + plan.brightness;
        x = x < zero ? zero : x;
        if (power == Power::lanes) raise_lanes(x, plan.inverse_gamma);
        if constexpr (std::is_same_v<V, float>)
            if (power == Power::exact) x = std::pow(x, plan.inverse_gamma);
    }
    const V l = 0.0722f * b + (0.7152f * g + 0.2126f * r);
    r = (r - l) * plan.saturation + l;
    g = (g - l) * plan.saturation + l;
    b = (b - l) * plan.saturation + l;
    if (plan.rotates_hue) {
        const V in[3] = {r, g, b};
        V* const out[3] = {&r, &g, &b};
        for (int k = 0; k < 3; ++k)
            *out[k] = plan.hue[k][0] * in[0] + plan.hue[k][1] * in[1] + plan.hue[k][2] * in[2];
    }
}

// One pixel: its straight colour times the gain, at least 0, encoded; corrected; at least 0,
// decoded, times the alpha. Pixels with an alpha of at most 0 stay.
void correct_one(const ColorCorrectPlan& plan, Power power, float* px) {
    const float a = px[3];
    if (!(a > 0.0f)) return;
    float c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = lanes::srgb_encode_wide(std::max(px[k] / a * plan.gain[k], 0.0f));
    correct(plan, power, c[0], c[1], c[2]);
    for (int k = 0; k < 3; ++k) px[k] = lanes::srgb_decode_wide(std::max(c[k], 0.0f)) * a;
}

// correct_one on the eight pixels from px on, with its bits.
__attribute__((target("avx2,fma"), always_inline)) inline void correct_eight(
    const ColorCorrectPlan& plan, Power power, float* px) {
    lanes::Channels c = lanes::take_apart(px);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 visible = _mm256_cmp_ps(c.a, zero, _CMP_GT_OQ);
    __m256* const channel[3] = {&c.r, &c.g, &c.b};
    lanes::Floats8 v[3];
    for (int k = 0; k < 3; ++k) {
        __m256 x = _mm256_mul_ps(_mm256_div_ps(*channel[k], c.a), _mm256_set1_ps(plan.gain[k]));
        x = _mm256_and_ps(_mm256_blendv_ps(x, zero, _mm256_cmp_ps(x, zero, _CMP_LT_OQ)), visible);
        v[k] = lanes::srgb_encode_wide(x);
    }
    correct(plan, power, v[0], v[1], v[2]);
    for (int k = 0; k < 3; ++k) {
        const __m256 x = _mm256_blendv_ps(v[k], zero, _mm256_cmp_ps(v[k], zero, _CMP_LT_OQ));
        const __m256 linear = _mm256_mul_ps(lanes::srgb_decode_wide(x), c.a);
        *channel[k] = _mm256_blendv_ps(*channel[k], linear, visible);
    }
    lanes::put_together(px, c);
}

// correct_one on sixteen pixels, with its bits.
__attribute__((target("avx512f"), always_inline)) inline void correct_sixteen(
    const ColorCorrectPlan& plan, Power power, float* px) {
    lanes::WideChannels c = lanes::take_apart_16(px);
    const __m512 zero = _mm512_setzero_ps();
    const __mmask16 visible = _mm512_cmp_ps_mask(c.a, zero, _CMP_GT_OQ);
    __m512* const channel[3] = {&c.r, &c.g, &c.b};
    lanes::Floats16 v[3];
    for (int k = 0; k < 3; ++k) {
        __m512 x = _mm512_mul_ps(_mm512_div_ps(*channel[k], c.a), _mm512_set1_ps(plan.gain[k]));
        x = _mm512_maskz_mov_ps(
            visible, _mm512_mask_blend_ps(_mm512_cmp_ps_mask(x, zero, _CMP_LT_OQ), x, zero));
        v[k] = lanes::srgb_encode_wide(x);
    }
    correct(plan, power, v[0], v[1], v[2]);
    for (int k = 0; k < 3; ++k) {
        const __m512 x = _mm512_mask_blend_ps(_mm512_cmp_ps_mask(v[k], zero, _CMP_LT_OQ), v[k], zero);
        const __m512 linear = _mm512_mul_ps(lanes::srgb_decode_wide(x), c.a);
        *channel[k] = _mm512_mask_blend_ps(visible, *channel[k], linear);
    }
    lanes::put_together_16(px, c);
}

// The n pixels of a row eight at a time; the last ones as a group padded with clear pixels.
__attribute__((target("avx2,fma"), flatten)) void correct_row_by_eight(
    const ColorCorrectPlan& plan, Power power, float* px, std::size_t n) {
    std::size_t x = 0;
    for (; x + 8 <= n; x += 8) correct_eight(plan, power, px + 4 * x);
    if (x == n) return;
    float group[4 * 8] = {};
    std::memcpy(group, px + 4 * x, 4 * (n - x) * sizeof(float));
    correct_eight(plan, power, group);
    std::memcpy(px + 4 * x, group, 4 * (n - x) * sizeof(float));
}

// correct_row_by_eight sixteen pixels at a time, the last ones by eight.
__attribute__((target("avx512f"), flatten)) void correct_row_by_sixteen(
    const ColorCorrectPlan& plan, Power power, float* px, std::size_t n) {
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) correct_sixteen(plan, power, px + 4 * x);
    correct_row_by_eight(plan, power, px + 4 * x, n - x);
}

}  // namespace

CorrectionForm best_correction_form() {
    if (lanes::has_avx512()) return CorrectionForm::sixteen;
    if (lanes::has_avx2() && lanes::has_fma()) return CorrectionForm::eight;
    return CorrectionForm::one;
}

void color_correct_row(const ColorCorrectPlan& plan, float* px, std::size_t n,
                       CorrectionForm form) {
    const float g = plan.inverse_gamma;
    const Power power = g == 1.0f                                               ? Power::none
                        : g > 0.0f && g <= std::numeric_limits<float>::max() ? Power::lanes
                                                                              : Power::exact;
    if (power == Power::exact) form = CorrectionForm::one;
    switch (form) {
        case CorrectionForm::sixteen:
            return correct_row_by_sixteen(plan, power, px, n);
        case CorrectionForm::eight:
            return correct_row_by_eight(plan, power, px, n);
        case CorrectionForm::one:
            for (std::size_t x = 0; x < n; ++x) correct_one(plan, power, px + 4 * x);
    }
}

void CpuKernel<ColorCorrectEffect>::apply(const ColorCorrectEffect& e, PictureData& picture,
                                          const EffectPlacement&) {
    if (picture.channels != 4) return;
    const ColorCorrectPlan plan = color_correct_plan(e);
    const CorrectionForm form = best_correction_form();
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        color_correct_row(plan, row.data(), picture.width, form);
    });
}

}  // namespace raster
