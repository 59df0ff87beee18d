#pragma once
// A clip's picture effects as the render records of its layer: each enabled effect whose kind
// names a catalogue row appends its animated effects or mask, in list order, with sizes in
// pixels of the layer picture and parameters that no field animates read once at the frame's
// time. Colour files are parsed through a process-wide cache. Callable from any thread.

#include <optional>
#include <string_view>
#include <vector>

#include "base/time.hpp"
#include "compositor/animated_effect.hpp"
#include "compositor/masks.hpp"
#include "document/clip.hpp"

namespace compositor {

// Appends the records of `effects` at `t` (the clip's parameter time) for a W x H layer picture
// rendered at scale S (rendered pixels per sequence pixel). Never gives `effects_out` more than
// 64 records: the rest are left out, logged once per effect list. Never fails.
void build_layer_effects(const document::EffectList& effects, base::Time t, double W, double H,
                         double S, std::vector<AnimatedLayerEffect>& effects_out,
                         std::vector<AnimatedMask>& masks_out);

// The records of a catalogue row's preview: a new effect of the row at its defaults, built at
// 1 s on the 82 x 46 preview scene at scale 82/1920.
struct PreviewRecords {
    std::vector<AnimatedLayerEffect> effects;
    std::vector<AnimatedMask> masks;
};
inline constexpr double preview_width = 82;
inline constexpr double preview_height = 46;
inline constexpr double preview_scale = 82.0 / 1920.0;
// Nothing for an identifier that names no row.
std::optional<PreviewRecords> effect_preview_records(std::string_view id);

// The hue of `degrees` at full saturation and value, sRGB red, green, blue and alpha 1.
std::array<double, 4> hue_colour(double degrees);

}  // namespace compositor
