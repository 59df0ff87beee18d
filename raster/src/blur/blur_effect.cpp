/*
 * Scales the radius by the placement and passes it as sigma to gaussian_blur, which changes
 * nothing below 0.3.
 */
#include "raster/blur/blur_effect.hpp"

#include "raster/blur/gaussian.hpp"

namespace raster {

void CpuKernel<BlurEffect>::apply(const BlurEffect& effect, PictureData& picture,
                                  const EffectPlacement& placement) {
    gaussian_blur(picture,
                  static_cast<float>(static_cast<double>(effect.radius) * placement.scale));
}

}  // namespace raster
