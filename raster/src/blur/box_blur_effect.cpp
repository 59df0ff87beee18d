/*
 * Runs box blur and sharpen through the shared blurs, with radii scaled by the placement first.
 */
#include "raster/blur/box_blur_effect.hpp"

#include "raster/blur/directional_blur.hpp"
#include "raster/blur/gaussian.hpp"
#include "raster/rounding.hpp"

namespace raster {

void CpuKernel<BoxBlurEffect>::apply(const BoxBlurEffect& e, PictureData& picture,
                                     const EffectPlacement& placement) {
    box_blur(picture, round_to<std::int64_t>(static_cast<double>(e.radius) * placement.scale));
}

void CpuKernel<SharpenEffect>::apply(const SharpenEffect& e, PictureData& picture,
                                     const EffectPlacement& placement) {
    // The negated test also turns away a NaN amount.
    if (!(e.amount > 0)) return;
    const double sigma = static_cast<double>(e.radius) * placement.scale;
    // Below this sigma gaussian_plan blurs nothing, so there would be no difference to sharpen.
    if (!(sigma >= static_cast<double>(0.3f))) return;
    // unsharp_blur takes percent: 1.0 becomes 100.
    unsharp_blur(picture, e.amount * 100.0f, static_cast<float>(sigma), 0.0f);
}

}  // namespace raster
