/*
 * Turns the effect's settings into a plan once per picture, then runs that plan over each row.
 * straight_row hands the colours to one callback that serves floats and lanes alike. How the power
 * is taken is settled first for each row, because it can force the one-pixel form.
 */
#include <cmath>
#include <limits>
#include <type_traits>

#include "adjust/adjust_rows.hpp"
#include "lanes/power_lanes.hpp"
#include "raster/row_loop.hpp"

namespace raster {

ColorCorrectPlan color_correct_plan(const ColorCorrectEffect& e) {
    ColorCorrectPlan plan;
    const float exposure = std::exp2(e.exposure);
    // At exposure 0 a temperature of 100 gives red 1.25 and blue 0.75; a positive tint lowers
    // green alone.
    plan.gain = {(1.0f + e.temperature / 100.0f * 0.25f) * exposure,
                 (1.0f - e.tint / 100.0f * 0.25f) * exposure,
                 (1.0f - e.temperature / 100.0f * 0.25f) * exposure};
    // Both branches meet at 1 for a contrast of 0; 100 gives 1 / 0.1 = 10, and -100 gives 0, which
    // flattens everything to 0.5 plus brightness.
    plan.contrast =
        e.contrast >= 0 ? 1.0f / (e.contrast * -0.9f / 100.0f + 1.0f) : e.contrast / 100.0f + 1.0f;
    plan.brightness = e.brightness / 100.0f * 0.5f;
    plan.saturation = e.saturation / 100.0f + 1.0f;
    plan.inverse_gamma = 1.0f / e.gamma;
    plan.rotates_hue = e.hue != 0;
    if (plan.rotates_hue) {
        const float t = e.hue * 0.017453292f, sn = std::sin(t), cs = std::cos(t);
        // Each row's weights sum to 1 at any angle, so greys keep their value up to rounding.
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

// How the gamma's power is taken (adjust_rows.hpp).
enum class Power { none, lanes, exact };

// The correction of the encoded straight colours r, g, b (values or lanes) after the gain.
template <class V>
void correct(const ColorCorrectPlan& plan, Power power, V& r, V& g, V& b) {
    const V zero{};
    for (V* c : {&r, &g, &b}) {
        V& x = *c;
        x = (x - 0.5f) * plan.contrast + 0.5f + plan.brightness;
        // The floor comes before the power, since a negative base with a fractional exponent gives
        // NaN.
        x = x < zero ? zero : x;
        if (power == Power::lanes) raise_lanes(x, plan.inverse_gamma);
        if constexpr (std::is_same_v<V, float>)
            if (power == Power::exact) x = std::pow(x, plan.inverse_gamma);
    }
    // Taken before any channel changes, so all three move about the same l; a plan.saturation of 0
    // leaves them all at l.
    const V l = 0.0722f * b + (0.7152f * g + 0.2126f * r);
    r = (r - l) * plan.saturation + l;
    g = (g - l) * plan.saturation + l;
    b = (b - l) * plan.saturation + l;
    if (plan.rotates_hue) {
        // Copies, because out points at the same three variables and the later rows still need the
        // old values.
        const V in[3] = {r, g, b};
        V* const out[3] = {&r, &g, &b};
        for (int k = 0; k < 3; ++k)
            *out[k] = plan.hue[k][0] * in[0] + plan.hue[k][1] * in[1] + plan.hue[k][2] * in[2];
    }
    for (V* c : {&r, &g, &b}) *c = *c < zero ? zero : *c;
}

}  // namespace

void color_correct_row(const ColorCorrectPlan& plan, float* px, std::size_t n, RowForm form) {
    const float g = plan.inverse_gamma;
    const Power power = g == 1.0f                                            ? Power::none
                        : g > 0.0f && g <= std::numeric_limits<float>::max() ? Power::lanes
                                                                             : Power::exact;
    // correct has its std::pow branch for plain floats only, so a wider form would leave the power
    // out.
    if (power == Power::exact) form = RowForm::one;
    straight_row(plan.gain, px, n, form,
                 [&](auto& r, auto& g, auto& b, auto&) { correct(plan, power, r, g, b); });
}

void CpuKernel<ColorCorrectEffect>::apply(const ColorCorrectEffect& e, PictureData& picture,
                                          const EffectPlacement&) {
    if (picture.channels != 4) return;
    const ColorCorrectPlan plan = color_correct_plan(e);
    const RowForm form = best_row_form();
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        color_correct_row(plan, row.data(), picture.width, form);
    });
}

}  // namespace raster
