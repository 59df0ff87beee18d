/*
 * Names the alternative a variant holds by using its index() to subscript a fixed table. The
 * tables pair with the alternatives by position alone, so adding or moving an alternative needs
 * the same change in its table. The views point at string literals and stay valid for the whole
 * run.
 */
#include "raster/layer_effect.hpp"

#include <array>

namespace raster {

std::string_view layer_effect_kind_name(const LayerEffect& effect) {
    // Sized from the variant, so a surplus name does not compile, while a lacking one leaves an
    // empty view at the end.
    static constexpr std::array<std::string_view, std::variant_size_v<LayerEffect>> names = {
        "blur",          "directional-blur",
        "color-correct", "levels",
        "curves",        "drop-shadow",
        "glow",          "sharpen",
        "chroma-key",    "lut",
        "fill",          "mosaic",
        "posterize",     "find-edges",
        "noise",         "black-white",
        "sepia",         "invert",
        "colorize",      "luma-key",
        "twirl",         "bulge",
        "mirror",        "vignette",
        "letterbox",     "blur-area",
        "tone",          "radial-blur",
        "box-blur",      "tone-map",
        "photo-filter",  "motion-tile",
        "outline",       "wave-warp",
        "turbulence",    "offset",
        "corner-pin",    "puppet",
        "reposition",    "paint",
        "particles",     "timecode",
        "lens-flare",    "choker",
        "bevel",         "median",
        "denoise",       "timing",
        "wipe",
    };
    return names[effect.index()];
}

std::string_view paint_look_name(const PaintLook& look) {
    static constexpr std::array<std::string_view, 4> names = {"ramp", "four-corners", "noise",
                                                              "checkers"};
    // Index 2, for example, gives noise.
    return names[look.index()];
}

std::string_view wipe_shape_name(const WipeShape& shape) {
    static constexpr std::array<std::string_view, 3> names = {"linear", "radial", "blocks"};
    return names[shape.index()];
}

}  // namespace raster
