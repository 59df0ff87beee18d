#include "raster/masks.hpp"

#include <algorithm>
#include <cmath>

#include "raster/blur/gaussian.hpp"
#include "raster/mask_path.hpp"

namespace raster {
namespace {

// The smallest positive single-precision number is 2^-149: any sigma above 2^-150 survives the
// narrowing as a positive number.
constexpr double smallest_sigma = 0x1p-150;
// The widest feather blurred: a running-mean pass costs its radius on every row, so a feather
// of a layer shown at an absurd scale would take hours; past this a coverage of at most 16384
// pixels is spread nearly flat anyway.
constexpr double widest_sigma = 4096;

float combine(MaskMode mode, float g, float f) {
    switch (mode) {
        case MaskMode::Add:
            return f + g - f * g;
        case MaskMode::Subtract:
            return g * (1.0f - f);
        case MaskMode::Intersect:
            return g * f;
        case MaskMode::Difference:
            return f + g - 2.0f * g * f;
        case MaskMode::None:
        default:
            return g;
    }
}

}  // namespace

PictureHandle rasterize_masks(std::span<const FrameMask> masks, std::uint64_t width,
                              std::uint64_t height, const Affine& mapping, double scale) {
    const bool starts_empty =
        !masks.empty() && (masks[0].mode == MaskMode::Add || masks[0].mode == MaskMode::Difference);
    PictureHandle result = std::make_shared<PictureData>(
        PictureData{std::vector<float>(width * height, starts_empty ? 0.0f : 1.0f), width, height, 1});
    PictureData& g = Picture::make_mut(result);
    for (const FrameMask& mask : masks) {
        const Path path =
            validate_mask_path(mask_path(mask.path.vertices, mask.path.closed), mapping);
        PictureHandle coverage =
            rasterize_mask_path(width, height, path, mapping, static_cast<double>(mask.expansion) * scale);
        const double sigma = static_cast<double>(mask.feather) * scale * 0.5;
        if (sigma > smallest_sigma)
            gaussian_blur(Picture::make_mut(coverage), static_cast<float>(std::min(sigma, widest_sigma)));
        if (coverage->width != width || coverage->height != height) continue;
        const std::vector<float>& c = coverage->samples;
        for (std::size_t i = 0; i < g.samples.size(); ++i) {
            const float f = (mask.inverted ? 1.0f - c[i] : c[i]) * mask.opacity;
            g.samples[i] = combine(mask.mode, g.samples[i], f);
        }
    }
    return result;
}

}  // namespace raster
