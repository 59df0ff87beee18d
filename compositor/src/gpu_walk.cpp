/*
 * Draws a resolved frame description on the GPU by walking it recursively. Each composition starts
 * from its background and takes its layers in order, where a layer is one or more samples and a
 * sample is content, then masks, then effects, then placement through its matrix. Nested
 * compositions and transitions come back into the same walk one level deeper, and mattes at the
 * same level. Uploaded pictures, transitions and whole compositions are shared through the layer
 * cache, and the last two are stored only while no error is recorded.
 */
#include "compositor/gpu_walk.hpp"

#include <cmath>
#include <optional>
#include <variant>
#include <vector>

#include "compositor/composition.hpp"
#include "compositor/frame_keys.hpp"
#include "compositor/gpu_effects.hpp"
#include "compositor/gpu_masks.hpp"
#include "compositor/gpu_upload.hpp"
#include "raster/effect_chain.hpp"
#include "raster/placement.hpp"
#include "raster/transition_render.hpp"

namespace compositor {
namespace {

using raster::PictureData;
using raster::PictureHandle;

constexpr std::uint32_t deepest = Composition::max_depth;

// Passes that read two pictures together run only when this holds; otherwise the callers keep the
// picture they had. A zero width counts as no fit.
bool fits(const GpuPicture& a, const GpuPicture& b) {
    return a.width == b.width && a.height == b.height && a.width != 0;
}

GpuPicture transparent(GpuCompositor& c, std::uint64_t w, std::uint64_t h) {
    return clear_picture(c, w, h, {0, 0, 0, 0});
}

GpuPicture pass(GpuCompositor& c, std::string_view entry, const GpuPicture& a, const GpuPicture& b,
                ParamRow row = {}) {
    return run_pass(c, entry, a.width, a.height, std::array{a, b}, std::array<ParamRow, 1>{row});
}

// Bytes at 8 per texel, taken from the real texture, which can be smaller than the picture's
// stated size. A 1920 x 1080 texture costs 16588800.
std::uint64_t cost(const GpuPicture& p) {
    return std::uint64_t(p.texture->texture.width()) * p.texture->texture.height() * 8;
}

GpuPicture comp(GpuCompositor& c, const FrameDescription& d, std::uint32_t depth);
std::optional<GpuPicture> layer(GpuCompositor& c, const FrameLayer& l, std::uint64_t w,
                                std::uint64_t h, std::uint32_t depth);

// A matte layer with no samples becomes a transparent picture, so the matte pass still runs
// instead of being skipped as if there were no matte.
GpuPicture layer_or_clear(GpuCompositor& c, const FrameLayer& l, std::uint64_t w, std::uint64_t h,
                          std::uint32_t depth) {
    std::optional<GpuPicture> p = layer(c, l, w, h, depth);
    return p ? std::move(*p) : transparent(c, w, h);
}

// Origin and scale are stored beside the texture, so a later hit can be placed without rasterising
// again.
PlacedGpuPicture cached_upload(GpuCompositor& c, const CacheKey& key, const PlacedPicture& drawn) {
    PlacedGpuPicture placed{upload_picture(c, *drawn.picture), drawn.origin, drawn.scale};
    c.layer_cache.put(key, placed, cost(placed.picture));
    return placed;
}

// A layer's content in its own pixel grid; nothing draws nothing.
std::optional<PlacedGpuPicture> content_of(GpuCompositor& c, const LayerSource& source,
                                           std::uint32_t depth) {
    struct Visitor {
        GpuCompositor& c;
        const LayerSource& source;
        std::uint32_t depth;

        std::optional<PlacedGpuPicture> cached(const CacheKey& key) const {
            std::optional<PlacedGpuPicture> hit = c.layer_cache.get(key);
            if (hit) ++c.counters.cache_hits;
            return hit;
        }
        std::optional<PlacedGpuPicture> operator()(const NoneSource&) const { return std::nullopt; }
        std::optional<PlacedGpuPicture> operator()(const SolidSource& s) const {
            const std::uint32_t max = Composition::max_side;
            if (s.width < 1 || s.width > max || s.height < 1 || s.height > max) return std::nullopt;
            return PlacedGpuPicture{clear_picture(c, s.width, s.height, s.color)};
        }
        std::optional<PlacedGpuPicture> operator()(const PixelsSource& s) const {
            // Picture pixels per layer unit: a 960 pixel wide picture standing for a width of 1920
            // gives 0.5, and place() divides by it to draw at full size.
            const double scale =
                s.width > 0 ? static_cast<double>(s.picture.width()) / s.width : 1.0;
            const CacheKey key = hash_picture_id(s.picture.key());
            std::optional<PlacedGpuPicture> entry = cached(key);
            if (!entry) entry = cached_upload(c, key, {s.picture.data(), {0, 0}, scale});
            // The key names only the picture, not the width it stands for, so an entry stored by
            // another layer may carry another scale. It is set again on a hit as well.
            entry->scale = scale;
            return entry;
        }
        std::optional<PlacedGpuPicture> vector(bool shapes) const {
            // The look-up comes before the rasteriser check, so a picture already cached is still
            // drawn when there is no rasteriser.
            const CacheKey key = hash_layer_source("raster", source);
            if (std::optional<PlacedGpuPicture> hit = cached(key)) return hit;
            if (!c.vectors) {
                log_missing_rasteriser();
                if (!c.core.first_error) c.core.first_error = missing_rasteriser;
                return std::nullopt;
            }
            std::optional<PlacedPicture> drawn =
                shapes ? c.vectors->shapes(std::get<ShapesSource>(source))
                       : c.vectors->text(std::get<TextSource>(source));
            if (!drawn || !drawn->picture) return std::nullopt;
            return cached_upload(c, key, *drawn);
        }
        std::optional<PlacedGpuPicture> operator()(const ShapesSource&) const {
            return vector(true);
        }
        std::optional<PlacedGpuPicture> operator()(const TextSource&) const {
            return vector(false);
        }
        std::optional<PlacedGpuPicture> operator()(const CompSource& s) const {
            // No look-up here, since comp() does its own caching by the frame's hash.
            return PlacedGpuPicture{comp(c, *s.comp, depth + 1)};
        }
        std::optional<PlacedGpuPicture> operator()(const TransitionSource& s) const {
            const CacheKey key = hash_layer_source("transition", source);
            if (std::optional<PlacedGpuPicture> hit = cached(key)) return hit;
            const GpuPicture from = comp(c, *s.from, depth + 1);
            const GpuPicture to = comp(c, *s.to, depth + 1);
            // Pictures of different sizes cannot be blended, so the outgoing side stands alone,
            // and this fallback is not cached.
            if (!fits(from, to)) return PlacedGpuPicture{from};
            const auto rows = raster::transition_rows(s.transition, s.progress, float(from.width),
                                                      float(from.height));
            PlacedGpuPicture placed{
                run_pass(c, "fs_transition", from.width, from.height, std::array{from, to}, rows)};
            if (!c.core.first_error) c.layer_cache.put(key, placed, cost(placed.picture));
            return placed;
        }
    };
    return std::visit(Visitor{c, source, depth}, source);
}

// The masks multiply the content in its own pixels.
void apply_masks(GpuCompositor& c, const LayerSample& s, PlacedGpuPicture& content) {
    const std::uint64_t w = content.picture.width, h = content.picture.height;
    const double k = content.scale;
    // The matrix takes layer coordinates to content pixels: scale by k, after subtracting the
    // origin. With k = 2 and an origin of -10, a mask point at x = 5 lands on pixel 30.
    const GpuPicture mask = render_masks_gpu(
        c, s.masks, w, h, {k, 0, 0, k, -k * content.origin[0], -k * content.origin[1]}, k);
    if (fits(content.picture, mask))
        content.picture = pass(c, "fs_apply_mask", content.picture, mask);
}

// The effects after growing the content by their margins within the pad limit.
void apply_effects(GpuCompositor& c, const LayerSample& s, PlacedGpuPicture& content) {
    // The kernels are built once and used twice: to find the margin the chain needs, and to run
    // it.
    std::vector<raster::CpuEffect> kernels;
    kernels.reserve(s.effects.size());
    for (const raster::LayerEffect& effect : s.effects) kernels.push_back(c.effect_kernel(effect));
    const std::uint64_t w = content.picture.width, h = content.picture.height;
    raster::EffectPlacement placement =
        raster::content_placement(content.origin, w, h, content.scale);
    const std::uint64_t padding =
        std::min(raster::chain_margin(kernels, placement), raster::padding_limit(w, h));
    // The padding goes on both sides, so a width of 100 with 8 pixels of padding becomes 116. The
    // origin must move with it, or place() would draw the content shifted by the padding.
    if (padding > 0) {
        content.picture = run_pass(c, "fs_offset", w + 2 * padding, h + 2 * padding,
                                   std::span(&content.picture, 1),
                                   std::array<ParamRow, 1>{ParamRow{float(padding)}});
        placement = raster::padded_placement(placement, padding);
        content.origin = placement.picture_origin;
    }
    apply_effects_gpu(c, content.picture, s.effects, kernels, placement);
}

bool finite(const Matrix& m) {
    for (double v : m)
        if (!std::isfinite(v)) return false;
    return true;
}

// The content drawn into the target through the sample's matrix.
GpuPicture place(GpuCompositor& c, const LayerSample& s, PlacedGpuPicture content, std::uint64_t w,
                 std::uint64_t h) {
    GpuPicture picture = std::move(content.picture);
    // Written as !(opacity > 0) so that a NaN opacity also draws nothing.
    if (picture.width == 0 || picture.height == 0 || w == 0 || !(s.opacity > 0) ||
        !finite(s.matrix))
        return transparent(c, w, h);
    const auto [a, b, cc, d, e, f] = s.matrix;
    const double k = 1 / content.scale;
    const double ox = content.origin[0], oy = content.origin[1];
    // m and t take content pixels to target pixels: the scale is divided out of the linear part,
    // and t is where the content's top left corner lands.
    double m[4] = {k * a, k * b, k * cc, k * d};
    const double t[2] = {a * ox + cc * oy + e, b * ox + d * oy + f};
    double det = m[0] * m[3] - m[1] * m[2];
    // A matrix that flattens the content to a line or a point has no usable inverse, so nothing is
    // drawn.
    if (!std::isfinite(det) || std::abs(det) < 1e-12 || !std::isfinite(t[0]) ||
        !std::isfinite(t[1]))
        return transparent(c, w, h);
    // Strong shrinking is done in halves first, so the final pass does not skip over source
    // pixels. Each step doubles m and so makes det four times larger: a scale of 0.25 has det
    // 0.0625, and one halving brings it to 0.25, which ends the loop. Odd sizes round up, so 5
    // becomes 3. The top left corner stays put, so t needs no change.
    while (std::abs(det) < 0.25 && picture.width >= 2 && picture.height >= 2) {
        picture = run_pass(c, "fs_half", picture.width - picture.width / 2,
                           picture.height - picture.height / 2, std::span(&picture, 1));
        for (double& v : m) v *= 2;
        det = m[0] * m[3] - m[1] * m[2];
    }
    // True when pixels map one to one onto whole target pixels. It is tested after the halving,
    // because it describes the picture that is really sampled.
    const bool exact = m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1 &&
                       std::floor(t[0]) == t[0] && std::floor(t[1]) == t[1];
    // The pass needs the way back from a target pixel to a source pixel, so the inverse is sent.
    // With m a scale of 2 and t of 10, inv is 0.5 and o is -5, so target 14 reads source 2.
    const double inv[4] = {m[3] / det, -m[1] / det, -m[2] / det, m[0] / det};
    const double o[2] = {-(inv[0] * t[0] + inv[2] * t[1]), -(inv[1] * t[0] + inv[3] * t[1])};
    const std::array<ParamRow, 2> rows{
        ParamRow{float(inv[0]), float(inv[1]), float(inv[2]), float(inv[3])},
        ParamRow{float(o[0]), float(o[1]), s.opacity, exact ? 1.0f : 0.0f}};
    GpuPicture placed = run_pass(c, "fs_transform", w, h, std::span(&picture, 1), rows);
    // Whatever the content had, the area around it is transparent, so the result needs an alpha
    // channel.
    placed.channels = 4;
    return placed;
}

// Masks and effects work in the content's own pixels, before the matrix. Changing this order would
// let effects such as a blur be cut off by the mask, or make them depend on the layer's placement.
GpuPicture sample(GpuCompositor& c, const LayerSample& s, std::uint64_t w, std::uint64_t h,
                  std::uint32_t depth) {
    std::optional<PlacedGpuPicture> content = content_of(c, s.source, depth);
    if (!content) return transparent(c, w, h);
    if (!s.masks.empty()) apply_masks(c, s, *content);
    if (!s.effects.empty()) apply_effects(c, s, *content);
    return place(c, s, std::move(*content), w, h);
}

std::optional<GpuPicture> layer(GpuCompositor& c, const FrameLayer& l, std::uint64_t w,
                                std::uint64_t h, std::uint32_t depth) {
    if (l.samples.empty()) return std::nullopt;
    GpuPicture result;
    if (l.samples.size() == 1) {
        result = sample(c, l.samples[0], w, h, depth);
    } else {
        result = transparent(c, w, h);
        // Equal shares that add up to 1: four motion blur samples count 0.25 each.
        const float weight = 1.0f / static_cast<float>(l.samples.size());
        for (const LayerSample& s : l.samples) {
            const GpuPicture one = sample(c, s, w, h, depth);
            if (fits(result, one)) result = pass(c, "fs_accumulate", result, one, {weight});
        }
    }
    // The matte is applied once, to the blended samples, and is drawn at the target size because
    // both are already in target pixels.
    if (l.matte) {
        const GpuPicture matte = layer_or_clear(c, (*l.matte)->layer, w, h, depth);
        if (fits(result, matte))
            result =
                pass(c, "fs_matte", result, matte, {float(std::to_underlying((*l.matte)->mode))});
    }
    return result;
}

// An adjustment layer applies its first sample's effects to what lies below, within the
// coverage of its content, masks and matte, at the sample's opacity.
void adjust(GpuCompositor& c, const FrameLayer& l, GpuPicture& acc, std::uint64_t w,
            std::uint64_t h, std::uint32_t depth) {
    if (l.samples.empty()) return;
    const LayerSample& s = l.samples[0];
    if (s.effects.empty() || !(s.opacity > 0)) return;
    std::optional<GpuPicture> coverage;
    if (!std::holds_alternative<NoneSource>(s.source)) {
        // Only the shape of the content matters here. Its effects are meant for the picture below,
        // and its opacity is applied once in fs_mix, so both are neutralised in the copy.
        LayerSample shape = s;
        shape.effects.clear();
        shape.opacity = 1;
        coverage = sample(c, shape, w, h, depth);
    } else if (!s.masks.empty() || l.matte) {
        // With no content, coverage starts as full white and is cut down by the masks and the
        // matte.
        coverage = clear_picture(c, w, h, {1, 1, 1, 1});
        if (!s.masks.empty()) {
            // The masks are drawn straight into the target, so their scale is the geometric mean
            // of the matrix's stretch: axes scaled by 2 and 8 give 4. A result that is not finite
            // becomes 0.
            const double det =
                std::sqrt(std::abs(s.matrix[0] * s.matrix[3] - s.matrix[1] * s.matrix[2]));
            const GpuPicture mask =
                render_masks_gpu(c, s.masks, w, h, s.matrix, std::isfinite(det) ? det : 0.0);
            if (fits(*coverage, mask)) coverage = pass(c, "fs_apply_mask", *coverage, mask);
        }
    }
    if (coverage && l.matte) {
        const GpuPicture matte = layer_or_clear(c, (*l.matte)->layer, w, h, depth);
        if (fits(*coverage, matte))
            coverage = pass(c, "fs_matte", *coverage, matte,
                            {float(std::to_underlying((*l.matte)->mode))});
    }
    std::vector<raster::CpuEffect> kernels;
    kernels.reserve(s.effects.size());
    for (const raster::LayerEffect& effect : s.effects) kernels.push_back(c.effect_kernel(effect));
    // The effects run on a second handle, because fs_mix still needs the untouched picture to
    // blend against.
    GpuPicture over = acc;
    apply_effects_gpu(c, over, s.effects, kernels, {{0, 0}, {0, 0}, {0, 0}, 1});
    if (!fits(acc, over)) return;
    const ParamRow row{s.opacity, coverage ? 1.0f : 0.0f};
    // Without coverage the row's second value is 0 and only two pictures are bound; with it the
    // value is 1 and the coverage is the third.
    acc = coverage ? run_pass(c, "fs_mix", w, h, std::array{acc, over, *coverage},
                              std::array<ParamRow, 1>{row})
                   : pass(c, "fs_mix", acc, over, row);
}

GpuPicture comp(GpuCompositor& c, const FrameDescription& d, std::uint32_t depth) {
    const std::uint64_t w = d.width, h = d.height;
    // Ends the recursion for compositions nested too deeply; they show as transparent.
    if (depth > deepest) return transparent(c, w, h);
    const CacheKey key = hash_frame_description(d);
    if (std::optional<PlacedGpuPicture> hit = c.layer_cache.get(key)) {
        ++c.counters.cache_hits;
        return hit->picture;
    }
    GpuPicture acc = clear_picture(c, w, h, d.background.value_or(raster::Rgba{}));
    // Order matters: each layer is drawn over acc, so an adjustment layer changes only the layers
    // listed before it.
    for (const FrameLayer& l : d.layers) {
        if (l.adjustment) {
            adjust(c, l, acc, w, h, depth);
            continue;
        }
        std::optional<GpuPicture> picture = layer(c, l, w, h, depth);
        if (picture && fits(acc, *picture))
            acc = pass(c, "fs_composite", acc, *picture,
                       {float(std::min<int>(std::to_underlying(l.blend), 27))});
    }
    // A frame whose drawing failed is never taken from the cache as a good one.
    if (!c.core.first_error) c.layer_cache.put(key, {acc, {0, 0}, 1}, cost(acc));
    return acc;
}

}  // namespace

// The capture is opened before the walk and lives until it returns, so it spans every pass the
// walk records.
GpuPicture render_comp_gpu(GpuCompositor& compositor, const FrameDescription& description,
                           std::uint32_t depth) {
    const gpu::ErrorCapture capture(compositor.core);
    return comp(compositor, description, depth);
}

}  // namespace compositor
