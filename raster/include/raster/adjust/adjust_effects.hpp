#pragma once
// The colour adjustments: levels and curves (tone tables on straight encoded colour, not clamped
// at 1 before the table; curves reads each channel's own curve, an absent one the diagonal, then
// the master), colour correction (exposure, white balance, contrast, brightness, gamma,
// saturation and hue on straight encoded colour) and the lookup-table effect (a cube table on
// straight linear or encoded colour, mixed by an amount). None draws outside its picture.

#include "raster/cpu_effect_dispatch.hpp"

namespace raster {

template <>
struct CpuKernel<LevelsEffect> {
    static void apply(const LevelsEffect& effect, PictureData& picture, const EffectPlacement&);
};

template <>
struct CpuKernel<CurvesEffect> {
    static void apply(const CurvesEffect& effect, PictureData& picture, const EffectPlacement&);
};

// The numbers colour correction derives once per application; the GPU kernel receives the same.
struct ColorCorrectPlan {
    Rgb gain{};
    float contrast = 1;
    float brightness = 0;
    float saturation = 1;
    float inverse_gamma = 1;
    bool rotates_hue = false;
    // Rows give output red, green and blue from input red, green and blue.
    std::array<Rgb, 3> hue{};
};
ColorCorrectPlan color_correct_plan(const ColorCorrectEffect& effect);

template <>
struct CpuKernel<ColorCorrectEffect> {
    static void apply(const ColorCorrectEffect& effect, PictureData& picture,
                      const EffectPlacement&);
};

template <>
struct CpuKernel<LutEffect> {
    static void apply(const LutEffect& effect, PictureData& picture, const EffectPlacement&);
};

}  // namespace raster
