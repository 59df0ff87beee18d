/*
 * Draws small preview pictures of effects over one scene that is computed in code.
 * effect_thumbnails takes an id through its preview records to render_effect_thumbnail, which
 * builds a composition, resolves it at a time and renders it. On the way thumbnail_effects
 * strengthens parameters too weak to show and turns two of the timing effects into extra copies of
 * the scene. An id that yields no picture is left out, and the others still get theirs.
 */
#include "compositor/effect_thumbnails.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>

#include "base/overload.hpp"
#include "compositor/clip_effects.hpp"
#include "compositor/composition.hpp"
#include "compositor/frame_renderer.hpp"
#include "raster/srgb.hpp"

namespace compositor {
namespace {

using Rgb = std::array<float, 3>;

// X and Y are fractions of the scene's width and height. The first test that matches wins, so an
// earlier one hides the later: the striped block stands in front of the wavy ground, and the
// vertical gradient fills what is left.
Rgb scene_colour(float X, float Y) {
    if (Y >= 0.5f && Y < 0.78f && X >= 0.38f && X < 0.56f) {
        // Stripes are 1/60 of the width: X = 0.38 gives 22.8, cut to 22 and so red, and X = 0.46
        // gives 27.6, cut to 27 and so the light colour.
        const int n = static_cast<int>(60.0f * X);
        return n % 2 == 0 ? Rgb{0.85f, 0.12f, 0.12f} : Rgb{0.95f, 0.95f, 0.92f};
    }
    if (Y >= 0.18f && Y < 0.5f && X >= 0.06f && X < 0.26f) return {0.0f, 0.85f, 0.1f};
    if (Y > 0.62f + 0.08f * std::sin(9.0f * X) + 0.04f * std::cos(23.0f * X)) {
        const float h = 0.5f + 0.5f * std::sin(120.0f * X) * std::cos(90.0f * Y);
        return {0.18f + 0.1f * h, 0.42f + 0.15f * h, 0.16f};
    }
    const float dx = X - 0.72f, dy = Y - 0.28f;
    if (std::sqrt(dx * dx + 3.2f * (dy * dy)) < 0.09f) return {1.0f, 0.85f, 0.35f};
    return {0.25f + 0.55f * Y, 0.45f + 0.25f * Y, 0.85f - 0.35f * Y};
}

std::uint8_t to_byte(float v) {
    const float clamped = v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    return static_cast<std::uint8_t>(std::round(clamped * 255.0f));
}

// Looks at time 0 only and by size, not sign: with a floor of 4, -5 stays and 1 becomes 4. A value
// below the floor is replaced by the constant, so an animation that starts at 0 is dropped here
// even if it grows later.
void raise(ScalarValue& value, double floor) {
    if (std::abs(sample_scalar(value, 0)) < floor) value = floor;
}

bool pins_at_rest(const std::vector<PuppetPin>& pins) {
    for (const PuppetPin& pin : pins)
        if (sample_point(pin.position, 0) != pin.rest) return false;
    return true;
}

// Pushes the parameters that would not show at thumbnail size; every other kind unchanged.
void adjust_for_thumbnail(AnimatedEffectParams& params) {
    // Changes params in place. The last lambda takes any kind not listed; where a listed lambda
    // fits as well, that one wins because it is not a template. A new kind is thus left unchanged
    // without a compile error.
    std::visit(
        base::Overload{
            [](animated::Blur& e) { raise(e.radius, 2.5); },
            [](animated::BoxBlur& e) { raise(e.radius, 2.5); },
            [](animated::DropShadow& e) {
                raise(e.distance, 4);
                e.softness = 2.0;
                raise(e.opacity, 0.8);
            },
            [](animated::Mosaic& e) { raise(e.size, 6); },
            [](animated::BlurArea& e) {
                // In scene pixels: 38.54 is 0.47 x 82 and 29.44 is 0.64 x 46, the middle of the
                // striped block.
                e.center = PointKind::Value{38.54, 29.44};
                e.size = PointKind::Value{24.6, 20.7};
                raise(e.block, 5);
            },
            [](animated::Tone& e) {
                e.highlights = -0.8;
                e.shadows = 0.9;
            },
            [](animated::MotionTile& e) {
                // Goes with the scale of one third in thumbnail_composition: three tiles at a
                // third of the size span the scene's full width again.
                raise(e.width, 3);
                raise(e.height, 3);
            },
            [](animated::Outline& e) { raise(e.width, 2); },
            [](animated::Offset& e) { e.shift = PointKind::Value{16.4, 13.8}; },
            [](animated::Puppet& e) {
                // Pins of which at least one is displaced at time 0 are kept. An empty list counts
                // as at rest, so it gets the three pins below, of which the first stays put and
                // the others are displaced.
                if (!e.pins.empty() && !pins_at_rest(e.pins)) return;
                e.pins = {{PointKind::Value{12.3, 9.2}, {12.3, 9.2}},
                          {PointKind::Value{77.9, 23.0}, {69.7, 36.8}},
                          {PointKind::Value{24.6, 43.7}, {12.3, 36.8}}};
            },
            [](animated::CornerPin& e) {
                e.corners = {PointValue{PointKind::Value{9.84, 6.9}},
                             PointValue{PointKind::Value{69.7, 0.92}},
                             PointValue{PointKind::Value{1.64, 42.32}},
                             PointValue{PointKind::Value{77.9, 36.8}}};
            },
            [](animated::Reposition& e) {
                e.scale = 0.7;
                e.rotation = 14.0;
            },
            [](animated::Choker& e) { e.amount = 4.0; },
            [](animated::Median& e) { raise(e.radius, 2); },
            [](animated::WipeLinear& e) { raise(e.completion, 0.45); },
            [](animated::WipeRadial& e) { raise(e.completion, 0.45); },
            [](animated::WipeBlocks& e) { raise(e.completion, 0.45); },
            [](auto&) {},
        },
        params);
}

CompositionLayer scene_layer(const raster::Picture& scene, std::uint64_t id, double dx,
                             double opacity) {
    CompositionLayer layer;
    layer.name = "scene";
    layer.id = id;
    layer.start = -std::numeric_limits<double>::infinity();
    layer.end = std::numeric_limits<double>::infinity();
    layer.anchor = PointKind::Value{thumbnail_scene_width / 2.0, thumbnail_scene_height / 2.0};
    layer.position = PointKind::Value{thumbnail_width / 2.0 + dx, thumbnail_height / 2.0};
    layer.opacity = opacity;
    layer.source = CompositionPicture{scene};
    return layer;
}

CompositionSettings thumbnail_settings() {
    CompositionSettings s;
    s.width = thumbnail_width;
    s.height = thumbnail_height;
    s.frame_rate = 30;
    s.duration = 10;
    s.shutter_angle = 180;
    s.shutter_phase = -90;
    s.motion_blur_samples = 16;
    return s;
}

// The rectangle the background-removal thumbnail keeps, in scene pixels.
AnimatedMask cutout_mask() {
    raster::MaskPath path;
    path.closed = true;
    // The corners are at 0.36 and 0.58 of the width and 0.46 and 1 of the height, so the rectangle
    // surrounds the striped block and reaches the scene's lower edge.
    for (const raster::Point2d p : {raster::Point2d{29.52, 21.16}, raster::Point2d{47.56, 21.16},
                                    raster::Point2d{47.56, 46.0}, raster::Point2d{29.52, 46.0}})
        path.vertices.push_back({p, {0, 0}, {0, 0}});
    AnimatedMask mask;
    mask.path = path;
    mask.feather = 0.0;
    mask.opacity = 1.0;
    mask.expansion = 0.0;
    mask.mode = raster::MaskMode::Add;
    return mask;
}

}  // namespace

std::vector<std::uint8_t> thumbnail_scene_rgba8() {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t{thumbnail_scene_width} * thumbnail_scene_height * 4);
    for (std::uint32_t y = 0; y < thumbnail_scene_height; ++y)
        for (std::uint32_t x = 0; x < thumbnail_scene_width; ++x) {
            const Rgb c = scene_colour(static_cast<float>(x) / float(thumbnail_scene_width),
                                       static_cast<float>(y) / float(thumbnail_scene_height));
            bytes.insert(bytes.end(), {to_byte(c[0]), to_byte(c[1]), to_byte(c[2]), 255});
        }
    return bytes;
}

raster::Picture thumbnail_scene() {
    const std::vector<std::uint8_t> bytes = thumbnail_scene_rgba8();
    const auto& linear = raster::srgb8_to_linear();
    std::vector<float> samples(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        samples[i] = i % 4 == 3 ? 1.0f : linear[bytes[i]];
    // 82 x 46 x 4 samples always make a picture.
    return *raster::Picture::from_rgba_f32(std::move(samples), thumbnail_scene_width,
                                           thumbnail_scene_height, 4);
}

ThumbnailEffects thumbnail_effects(std::span<const AnimatedLayerEffect> effects) {
    ThumbnailEffects out;
    for (const AnimatedLayerEffect& effect : effects) {
        // Timing effects caught here leave the list and set the opacities of two extra copies
        // instead; with several of them, the last one decides. TimingPlain is not caught and stays
        // in the list.
        if (std::holds_alternative<animated::TimingFaded>(effect.params)) {
            out.echoes = {0.25, 0.5};
            continue;
        }
        if (std::holds_alternative<animated::TimingOpaque>(effect.params)) {
            out.echoes = {1.0, 1.0};
            continue;
        }
        AnimatedLayerEffect adjusted = effect;
        adjust_for_thumbnail(adjusted.params);
        out.effects.push_back(std::move(adjusted));
    }
    return out;
}

Composition thumbnail_composition(std::span<const AnimatedLayerEffect> effects,
                                  std::span<const AnimatedMask> masks) {
    const raster::Picture scene = thumbnail_scene();
    ThumbnailEffects adjusted = thumbnail_effects(effects);
    std::vector<CompositionLayer> layers;
    if (adjusted.echoes) {
        layers.push_back(scene_layer(scene, 10, -16, (*adjusted.echoes)[0]));
        layers.push_back(scene_layer(scene, 11, -8, (*adjusted.echoes)[1]));
    }
    // With echoes the three copies sit at -16, -8 and +8 pixels from the middle; without them the
    // scene is centred. Only this layer gets the effects and masks.
    CompositionLayer main = scene_layer(scene, 1, adjusted.echoes ? 8 : 0, 1);
    // Has to run before the effects are moved into the layer below, after which the list can no
    // longer be relied on.
    for (const AnimatedLayerEffect& e : adjusted.effects)
        if (std::holds_alternative<animated::MotionTile>(e.params))
            main.scale = PointKind::Value{1.0 / 3.0, 1.0 / 3.0};
    main.effects = std::move(adjusted.effects);
    main.masks.assign(masks.begin(), masks.end());
    layers.push_back(std::move(main));
    return Composition(thumbnail_settings(), std::move(layers));
}

std::optional<raster::PictureData> render_effect_thumbnail(
    std::span<const AnimatedLayerEffect> effects, std::span<const AnimatedMask> masks, double t) {
    const Composition composition = thumbnail_composition(effects, masks);
    std::uint64_t counter = 0;
    const auto description = Composition::resolve_at(composition, t, 0, counter);
    if (!description || description->width > raster::Picture::max_side ||
        description->height > raster::Picture::max_side)
        return std::nullopt;
    FrameRenderer renderer;
    const auto picture = render_comp_cpu(renderer, *description, 0);
    if (!picture) return std::nullopt;
    return **picture;
}

std::optional<raster::PictureData> effect_thumbnail(std::string_view id) {
    const auto records = effect_preview_records(id);
    if (!records) return std::nullopt;
    return render_effect_thumbnail(records->effects, records->masks, 1.0);
}

// The result may be shorter than ids, so entries are matched by the id they carry and not by
// index. Order is kept, and an id given twice is drawn twice.
std::vector<EffectThumbnail> effect_thumbnails(std::span<const std::string> ids) {
    std::vector<EffectThumbnail> out;
    const AnimatedMask cutout[] = {cutout_mask()};
    for (const std::string& id : ids) {
        // Background removal has no effect to preview: it shows the bare scene cut out by the
        // mask, at time 0 instead of 1.
        const auto picture =
            id == "remove_bg" ? render_effect_thumbnail({}, cutout, 0) : effect_thumbnail(id);
        if (!picture) continue;
        std::vector<std::uint8_t> bytes = raster::Picture::to_bgra8(*picture);
        if (bytes.size() != picture->width * picture->height * 4) continue;
        out.push_back({id, std::move(bytes), static_cast<std::uint32_t>(picture->width),
                       static_cast<std::uint32_t>(picture->height)});
    }
    return out;
}

}  // namespace compositor
