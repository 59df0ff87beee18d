#pragma once
// The effects browser's thumbnails: a small landscape scene drawn procedurally, placed in a
// 96 x 54 composition with an effect's records (pushed far enough to show at that size) and
// rendered on the processor with a renderer of its own. Nothing outlives a call; failures
// give no thumbnail and no message. Callable from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/animated_effect.hpp"
#include "compositor/composition.hpp"
#include "compositor/masks.hpp"
#include "raster/picture.hpp"

namespace compositor {

inline constexpr std::uint32_t thumbnail_scene_width = 82;
inline constexpr std::uint32_t thumbnail_scene_height = 46;
inline constexpr std::uint32_t thumbnail_width = 96;
inline constexpr std::uint32_t thumbnail_height = 54;

// The scene as opaque 8-bit sRGB bytes R, G, B, A, rows from the top: sky, sun, a wavy
// ground, a green patch and a striped block, computed in single precision.
std::vector<std::uint8_t> thumbnail_scene_rgba8();

// The scene as a keyed processor picture (linear light).
raster::Picture thumbnail_scene();

// The effect list the scene layer gets: the two echo kinds taken out (they switch the scene's
// echoes on), and the parameters of the kinds that would not show at thumbnail size raised
// to a floor or set.
struct ThumbnailEffects {
    std::vector<AnimatedLayerEffect> effects;
    // Opacities of the two echoes left of the scene, when echoes are on.
    std::optional<std::array<double, 2>> echoes;
};
ThumbnailEffects thumbnail_effects(std::span<const AnimatedLayerEffect> effects);

// The 96 x 54 composition of the scene with `effects` and `masks`: the scene layer (id 1)
// centred, or 8 px right of centre above echoes 10 and 11 at 16 and 8 px left; a third of its
// size under a motion tile.
Composition thumbnail_composition(std::span<const AnimatedLayerEffect> effects,
                                  std::span<const AnimatedMask> masks);

// The scene with `effects` and `masks` on it at `t` seconds: 96 x 54 x 4 samples, linear and
// premultiplied; nothing when the composition cannot be resolved or rendered.
std::optional<raster::PictureData> render_effect_thumbnail(
    std::span<const AnimatedLayerEffect> effects, std::span<const AnimatedMask> masks, double t);

// The thumbnail of a catalogue row: its preview records rendered at 1 s; nothing for an id
// that names no row or a render that fails.
std::optional<raster::PictureData> effect_thumbnail(std::string_view id);

struct EffectThumbnail {
    std::string id;
    // Straight 8-bit sRGB B, G, R, A, rows from the top.
    std::vector<std::uint8_t> bgra;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The thumbnails of the ids in order; "remove_bg" shows the scene cut to a rectangle around
// its middle. Ids without a thumbnail are left out.
std::vector<EffectThumbnail> effect_thumbnails(std::span<const std::string> ids);

}  // namespace compositor
