/*
 * Lays a colour over a picture in proportion to its alpha, and keys a colour out by lowering alpha
 * where the chroma is near the key's. The fill works directly on premultiplied values, while the
 * key goes through straight_row with a plan made once per picture.
 */
#include "raster/adjust/key_effects.hpp"

#include <algorithm>
#include <type_traits>

#include "adjust/adjust_rows.hpp"
#include "lanes/any_lanes.hpp"
#include "raster/row_loop.hpp"

namespace raster {

ChromaKeyPlan chroma_key_plan(const ChromaKeyEffect& e) {
    const auto [r, g, b] = e.key;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    ChromaKeyPlan plan;
    plan.key_cb = (b - y) / 1.8556f;
    plan.key_cr = (r - y) / 1.5748f;
    plan.inner = e.tolerance * 0.4f;
    // The last term keeps outer above inner at a softness of 0; tolerance 0.5 and softness 0.25
    // give 0.2 and 0.3001.
    plan.outer = e.tolerance * 0.4f + e.softness * 0.4f + 0.0001f;
    plan.spill = e.spill;
    // Blue must beat both others and green must beat red, so a grey key counts as red.
    plan.dominant = b > std::max(r, g) ? 2 : (g > r ? 1 : 0);
    return plan;
}

void CpuKernel<FillEffect>::apply(const FillEffect& e, PictureData& picture,
                                  const EffectPlacement&) {
    const float fa = e.color[3];
    if (!(fa > 0) || !(e.opacity > 0) || picture.channels != 4) return;
    const float f[3] = {e.color[0] / fa, e.color[1] / fa, e.color[2] / fa};
    const float k = e.opacity * fa;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        for (std::size_t i = 0; i < row.size(); i += 4) {
            const float a = row[i + 3];
            // f * a is the fill premultiplied by the pixel's own alpha, so the alpha itself needs
            // no change.
            for (int c = 0; c < 3; ++c) row[i + c] = row[i + c] + (f[c] * a - row[i + c]) * k;
        }
    });
}

void chroma_key_row(const ChromaKeyPlan& plan, float* px, std::size_t n, RowForm form) {
    // A negative softness can bring outer down to inner or below, where dividing by reach would
    // fail or flip the ramp.
    const bool hard = plan.inner >= plan.outer;
    const float reach = plan.outer - plan.inner;
    const std::uint32_t d = plan.dominant;
    const std::uint32_t o1 = d == 0 ? 1 : 0, o2 = d == 2 ? 1 : 2;
    straight_row({1, 1, 1}, px, n, form, [&](auto& r, auto& g, auto& b, auto& alpha) {
        using V = std::remove_cvref_t<decltype(r)>;
        const V y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
        const V cb = (b - y) / 1.8556f, cr = (r - y) / 1.5748f;
        const V dr = cr - plan.key_cr, db = cb - plan.key_cb;
        V dist = dr * dr + db * db;
        sqrt_lanes(dist);
        V keep, zero{}, one;
        fill_lanes(one, 1.0f);
        if (hard) {
            keep = dist >= plan.inner ? one : zero;
        } else {
            // std::clamp to 0 .. 1
            V t = (dist - plan.inner) / reach;
            t = t < zero ? zero : (one < t ? one : t);
            // A smooth step with level ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625.
            keep = t * t * (3.0f - 2.0f * t);
        }
        if (plan.spill > 0) {
            V* const c[3] = {&r, &g, &b};
            V& strong = *c[d];
            const V m = (*c[o1] + *c[o2]) / 2.0f;
            // Only the excess over the other two's mean shrinks: 0.8 against 0.4 at spill 0.5
            // gives 0.6. The distance was taken before this, so spill does not alter keep.
            strong = strong > m ? m + (strong - m) * (1.0f - plan.spill) : strong;
        }
        alpha = alpha * keep;
    });
}

void CpuKernel<ChromaKeyEffect>::apply(const ChromaKeyEffect& e, PictureData& picture,
                                       const EffectPlacement&) {
    if (picture.channels != 4) return;
    const ChromaKeyPlan plan = chroma_key_plan(e);
    const RowForm form = best_row_form();
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        chroma_key_row(plan, row.data(), picture.width, form);
    });
}

}  // namespace raster
