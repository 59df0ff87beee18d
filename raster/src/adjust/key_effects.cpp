#include "raster/adjust/key_effects.hpp"

#include <algorithm>
#include <cmath>

#include "raster/row_loop.hpp"

namespace raster {
namespace {

float encode(float v) {
    return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 0.41666666f) - 0.055f;
}
float decode(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

ChromaKeyPlan chroma_key_plan(const ChromaKeyEffect& e) {
    const auto [r, g, b] = e.key;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    ChromaKeyPlan plan;
    plan.key_cb = (b - y) / 1.8556f;
    plan.key_cr = (r - y) / 1.5748f;
    plan.inner = e.tolerance * 0.4f;
    plan.outer = e.tolerance * 0.4f + e.softness * 0.4f + 0.0001f;
    plan.spill = e.spill;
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
            for (int c = 0; c < 3; ++c) row[i + c] = row[i + c] + (f[c] * a - row[i + c]) * k;
        }
    });
}

void CpuKernel<ChromaKeyEffect>::apply(const ChromaKeyEffect& e, PictureData& picture,
                                       const EffectPlacement&) {
    if (picture.channels != 4) return;
    const ChromaKeyPlan plan = chroma_key_plan(e);
    const bool hard = plan.inner >= plan.outer;
    const std::uint32_t d = plan.dominant;
    const std::uint32_t o1 = d == 0 ? 1 : 0, o2 = d == 2 ? 1 : 2;
    for_each_picture_row(picture, [&](std::size_t, std::span<float> row) {
        for (std::size_t i = 0; i < row.size(); i += 4) {
            const float a = row[i + 3];
            if (!(a > 0)) continue;
            float v[3];
            for (int c = 0; c < 3; ++c) v[c] = encode(std::max(row[i + c] / a, 0.0f));
            const float y = 0.2126f * v[0] + 0.7152f * v[1] + 0.0722f * v[2];
            const float cb = (v[2] - y) / 1.8556f, cr = (v[0] - y) / 1.5748f;
            const float dr = cr - plan.key_cr, db = cb - plan.key_cb;
            const float dist = std::sqrt(dr * dr + db * db);
            float keep;
            if (hard) {
                keep = dist >= plan.inner ? 1.0f : 0.0f;
            } else {
                const float t =
                    std::clamp((dist - plan.inner) / (plan.outer - plan.inner), 0.0f, 1.0f);
                keep = t * t * (3.0f - 2.0f * t);
            }
            if (plan.spill > 0) {
                const float m = (v[o1] + v[o2]) / 2.0f;
                if (v[d] > m) v[d] = m + (v[d] - m) * (1.0f - plan.spill);
            }
            const float na = a * keep;
            for (int c = 0; c < 3; ++c) row[i + c] = decode(v[c]) * na;
            row[i + 3] = na;
        }
    });
}

}  // namespace raster
