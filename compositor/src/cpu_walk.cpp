/*
 * Draws a frame description on the CPU by recursion. `comp` stacks layers over a background,
 * `layer` averages a layer's samples and applies its matte, and `sample` turns a source into
 * content, then masks, filters and places it; nested compositions and transitions lead back into
 * `comp`. One `Walk` passes through all of it, carrying the renderer with its cache, the memory
 * budget and any source failure. Pictures travel as `Held`, together with the charge made for
 * them. An empty result can mean nothing to draw or a walk that gave up, and `stopped` tells these
 * apart.
 */
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "base/log.hpp"
#include "compositor/frame_keys.hpp"
#include "compositor/frame_renderer.hpp"
#include "raster/blend.hpp"
#include "raster/effect_chain.hpp"
#include "raster/masks.hpp"
#include "raster/placement.hpp"
#include "raster/transition_render.hpp"
#include "render_budget.hpp"
#include "shown_unchanged.hpp"

namespace compositor {
namespace {

using raster::Picture;
using raster::PictureData;
using raster::PictureHandle;

constexpr std::uint32_t deepest = Composition::max_depth;

struct Walk {
    FrameRenderer& renderer;
    RenderBudget budget;
    // Set once a source cannot be drawn at all; the walk unwinds as for a refusal.
    std::optional<raster::RasterError> failure;
};

// Whether the walk has given up: the budget refused a picture or a source failed.
bool stopped(const Walk& walk) {
    return walk.budget.refused() || walk.failure.has_value();
}

// A new picture of one colour, charged; nothing once the budget is refused.
std::optional<Held> filled(Walk& walk, std::uint64_t w, std::uint64_t h, raster::Rgba colour) {
    // The charge comes before the allocation, so a refused picture is never created.
    std::optional<RenderBudget::Charge> charge = walk.budget.reserve(w, h);
    if (!charge) return std::nullopt;
    return Held{Picture::filled(w, h, colour), std::move(*charge)};
}

std::optional<Held> transparent(Walk& walk, std::uint64_t w, std::uint64_t h) {
    return filled(walk, w, h, {0, 0, 0, 0});
}

// Writable samples of a held picture, charging the copy when others share it.
PictureData* writable(Walk& walk, Held& held) {
    // A picture with one owner is changed in place. A shared one, such as a cached picture, is
    // copied by `make_mut`, so the other owners keep their samples and the copy's charge replaces
    // the one held.
    if (held.picture.use_count() > 1) {
        std::optional<RenderBudget::Charge> charge =
            walk.budget.reserve(held.picture->width, held.picture->height, held.picture->channels);
        if (!charge) return nullptr;
        held.charge = std::move(*charge);
    }
    return &Picture::make_mut(held.picture);
}

// Multiplies all four channels of every pixel by the coverage of the same index.
void multiply_by_coverage(PictureData& picture, const PictureData& coverage) {
    // Coverage has one sample for each pixel and the picture four, so both must have the same
    // width and height. Alpha is scaled along with the colour because the samples are
    // premultiplied.
    for (std::size_t i = 0; i < coverage.samples.size(); ++i)
        for (int c = 0; c < 4; ++c) picture.samples[4 * i + c] *= coverage.samples[i];
}

std::optional<Held> comp(Walk& walk, const FrameDescription& description, std::uint32_t depth);
std::optional<Held> layer(Walk& walk, const FrameLayer& layer, std::uint64_t w, std::uint64_t h,
                          std::uint32_t depth);
std::optional<Held> sample(Walk& walk, const LayerSample& sample, std::uint64_t w,
                           std::uint64_t h, std::uint32_t depth);

// A layer's picture, or a transparent one when it has none; nothing only when refused.
std::optional<Held> layer_or_clear(Walk& walk, const FrameLayer& l, std::uint64_t w,
                                   std::uint64_t h, std::uint32_t depth) {
    std::optional<Held> picture = layer(walk, l, w, h, depth);
    if (picture || stopped(walk)) return picture;
    return transparent(walk, w, h);
}

// Content in its own pixel grid: picture, origin in layer units, pixels per layer unit.
struct Content {
    Held held;
    raster::Point2d origin{};
    double scale = 1;
};

// Has three states: content to place, `clear` for a sample that draws nothing, or neither, which
// means the walk has given up and must unwind.
struct ContentOutcome {
    std::optional<Content> content;
    // The sample draws nothing: a transparent frame without masks, effects or placement.
    bool clear = false;
};

// The empty charge marks a picture owned by the cache; `apply_effects` later recognises it by its
// zero bytes.
Content placed(const PlacedPicture& p) { return {Held{p.picture, {}}, p.origin, p.scale}; }

// `shapes` must agree with the alternative `source` holds, or `std::get` throws. The cache is
// asked first, so a drawing already cached needs no rasteriser.
ContentOutcome vector_content(Walk& walk, const LayerSource& source, bool shapes) {
    const CacheKey key = hash_layer_source("raster", source);
    if (std::optional<PlacedPicture> hit = walk.renderer.cache.get(key)) return {placed(*hit)};
    if (!walk.renderer.vectors) {
        log_missing_rasteriser();
        // Recorded as a failure and not as clear content, so the whole frame ends with an error
        // and not with a silently absent layer.
        walk.failure = raster::RasterError{raster::RasterError::DrawFailed{missing_rasteriser}};
        return {};
    }
    std::optional<PlacedPicture> drawn;
    {
        const DrawingFor drawing(walk.budget);
        drawn = shapes ? walk.renderer.vectors->shapes(std::get<ShapesSource>(source))
                       : walk.renderer.vectors->text(std::get<TextSource>(source));
    }
    // A refusal must be tested before an empty drawing, or a drawing cut short by the budget would
    // pass for one with nothing in it.
    if (walk.budget.refused()) return {};
    if (!drawn || !drawn->picture) return {std::nullopt, true};
    std::optional<RenderBudget::Charge> charge = walk.budget.reserve(
        drawn->picture->width, drawn->picture->height, drawn->picture->channels);
    if (!charge) return {};
    // Reached when the drawing is complete and charged, so the cache never receives a refused one.
    walk.renderer.cache.put(key, *drawn, picture_bytes(*drawn->picture));
    return {Content{Held{drawn->picture, std::move(*charge)}, drawn->origin, drawn->scale}};
}

ContentOutcome content_of(Walk& walk, const LayerSource& source, std::uint32_t depth) {
    struct Visitor {
        Walk& walk;
        const LayerSource& source;
        std::uint32_t depth;

        ContentOutcome operator()(const NoneSource&) const { return {std::nullopt, true}; }
        ContentOutcome operator()(const SolidSource& s) const {
            // A solid with a side outside 1 to `max_side` draws nothing; it does not fail the
            // frame.
            const std::uint32_t max = Composition::max_side;
            if (s.width < 1 || s.width > max || s.height < 1 || s.height > max)
                return {std::nullopt, true};
            std::optional<Held> p = filled(walk, s.width, s.height, s.color);
            if (!p) return {};
            return {Content{std::move(*p)}};
        }
        ContentOutcome operator()(const PixelsSource& s) const {
            // Pixels per layer unit: a picture 960 pixels wide standing for a width of 1920 has
            // scale 0.5. A zero width gets 1 to avoid the division.
            const double scale =
                s.width > 0 ? static_cast<double>(s.picture.width()) / s.width : 1.0;
            const CacheKey key = hash_picture_id(s.picture.key());
            std::optional<PlacedPicture> entry = walk.renderer.cache.get(key);
            if (!entry) {
                // decoded here when the picture was made from its bytes
                const PictureHandle& own = s.picture.data();
                entry = PlacedPicture{own, {0, 0}, scale};
                walk.renderer.cache.put(key, *entry, picture_bytes(*own));
            }
            // The scale is the one computed for this source, not the cached one: the key covers
            // the picture alone, and two sources may show the same picture at different widths.
            return {Content{Held{entry->picture, {}}, entry->origin, scale}};
        }
        ContentOutcome operator()(const ShapesSource&) const {
            return vector_content(walk, source, true);
        }
        ContentOutcome operator()(const TextSource&) const {
            return vector_content(walk, source, false);
        }
        ContentOutcome operator()(const CompSource& s) const {
            std::optional<Held> p = comp(walk, *s.comp, depth + 1);
            if (!p) return {};
            return {Content{std::move(*p)}};
        }
        ContentOutcome operator()(const TransitionSource& s) const {
            const CacheKey key = hash_layer_source("transition", source);
            if (std::optional<PlacedPicture> hit = walk.renderer.cache.get(key)) return {placed(*hit)};
            // Both sides are drawn in full and stay held while they are mixed, so the budget must
            // have room for both as well as the result, which is charged at the size of `from`.
            std::optional<Held> from = comp(walk, *s.from, depth + 1);
            if (!from) return {};
            std::optional<Held> to = comp(walk, *s.to, depth + 1);
            if (!to) return {};
            std::optional<RenderBudget::Charge> charge =
                walk.budget.reserve(from->picture->width, from->picture->height);
            if (!charge) return {};
            PictureHandle mixed =
                raster::render_transition(s.transition, *from->picture, *to->picture, s.progress);
            walk.renderer.cache.put(key, {mixed, {0, 0}, 1}, picture_bytes(*mixed));
            return {Content{Held{std::move(mixed), std::move(*charge)}}};
        }
    };
    return std::visit(Visitor{walk, source, depth}, source);
}

// The coverage rasterize_masks makes for w x h pixels, charged: the result and, one mask at a
// time, its coverage with the Cairo surfaces it is drawn in or the feather's transposed copies.
std::optional<RenderBudget::Charge> reserve_mask_coverage(Walk& walk, std::uint64_t w,
                                                          std::uint64_t h) {
    return walk.budget.reserve(w, h, 1 + 3);
}

// The masks of a sample multiply its content, in the content's own pixels.
bool apply_masks(Walk& walk, const LayerSample& s, Content& c) {
    const std::uint64_t w = c.held.picture->width, h = c.held.picture->height;
    // Held until the function returns, so the charge lasts as long as the coverage it pays for.
    const std::optional<RenderBudget::Charge> masks_charge = reserve_mask_coverage(walk, w, h);
    if (!masks_charge) return false;
    const double k = c.scale;
    // The matrix takes layer units to content pixels: with k = 2 and origin (10, 5), the layer
    // point (12, 6) falls on pixel (4, 2).
    const PictureHandle coverage = raster::rasterize_masks(
        s.masks, w, h, {k, 0, 0, k, -k * c.origin[0], -k * c.origin[1]}, k);
    if (coverage->width != w || coverage->height != h) return true;
    PictureData* picture = writable(walk, c.held);
    if (picture == nullptr) return false;
    multiply_by_coverage(*picture, *coverage);
    return true;
}

// The bytes of the halved copies place_layer makes of a w x h content before drawing it
// through `m`: under a determinant below 0.25 it halves until 0.25 or a side of one pixel,
// holding the level it halves and the new one.
std::uint64_t halving_bytes(std::uint64_t w, std::uint64_t h, const raster::Affine& m) {
    // The determinant is the area scale, so each halving of both sides multiplies it by 4. For
    // 1000 x 1000 at scale 0.1 it runs 0.01, 0.04, 0.16, 0.64, giving levels of 500, 250 and 125.
    // The peak is the first two together, 4,000,000 + 1,000,000 bytes.
    double det = std::abs(m[0] * m[3] - m[1] * m[2]);
    // A determinant of 0 would stay 0 when multiplied, and the loop would count halvings until a
    // side reached one pixel.
    if (!std::isfinite(det) || det < 1e-12) return 0;
    std::uint64_t peak = 0, previous = 0;
    while (det < 0.25 && w >= 2 && h >= 2) {
        w = (w + 1) / 2;
        h = (h + 1) / 2;
        const std::uint64_t level = w * h * 4 * sizeof(float);
        peak = std::max(peak, previous + level);
        previous = level;
        det *= 4;
    }
    return peak;
}

// The sample's effects, after growing the content by their margins within the padding limit.
bool apply_effects(Walk& walk, const LayerSample& s, Content& c) {
    std::vector<raster::CpuEffect> kernels;
    kernels.reserve(s.effects.size());
    for (const raster::LayerEffect& effect : s.effects)
        kernels.push_back(walk.renderer.effect_kernel(effect));
    const std::uint64_t w = c.held.picture->width, h = c.held.picture->height;
    raster::EffectPlacement placement = raster::content_placement(c.origin, w, h, c.scale);
    // Effects such as a blur reach past the content's edge, so the picture grows by their margin
    // on every side: a width of 100 with padding 10 becomes 120.
    const std::uint64_t padding =
        std::min(raster::chain_margin(kernels, placement), raster::padding_limit(w, h));
    if (padding > 0) {
        std::optional<RenderBudget::Charge> charge =
            walk.budget.reserve(w + 2 * padding, h + 2 * padding);
        if (!charge) return false;
        c.held = Held{raster::pad_picture(*c.held.picture, padding), std::move(*charge)};
        placement = raster::padded_placement(placement, padding);
        // The origin has to move with the padding, or the content would be placed too far right
        // and down by the margin.
        c.origin = placement.picture_origin;
    }
    // a shared content picture is copied by the first effect; kernels read a private copy
    std::optional<RenderBudget::Charge> copy =
        walk.budget.reserve(c.held.picture->width, c.held.picture->height);
    std::optional<RenderBudget::Charge> scratch =
        walk.budget.reserve(c.held.picture->width, c.held.picture->height);
    if (!copy || !scratch) return false;
    raster::apply_chain(c.held.picture, kernels, placement);
    // Zero bytes mean the content was shared and uncharged, so the copy made by the chain takes
    // over this charge. Otherwise the content keeps its own, and the extra charge ends with the
    // function.
    if (c.held.charge.bytes() == 0) c.held.charge = std::move(*copy);
    return true;
}

std::optional<Held> sample(Walk& walk, const LayerSample& s, std::uint64_t w, std::uint64_t h,
                           std::uint32_t depth) {
    ContentOutcome outcome = content_of(walk, s.source, depth);
    // Must come before the next test, because a clear outcome has no content either and would be
    // taken for a walk that gave up.
    if (outcome.clear) return transparent(walk, w, h);
    if (!outcome.content) return std::nullopt;
    Content& c = *outcome.content;
    // Masks come before effects, so an effect works on content that is already cut out; a blur,
    // for example, softens the mask's edge too.
    if (!s.masks.empty() && !apply_masks(walk, s, c)) return std::nullopt;
    if (!s.effects.empty() && !apply_effects(walk, s, c)) return std::nullopt;
    std::optional<RenderBudget::Charge> charge = walk.budget.reserve(w, h);
    if (!charge) return std::nullopt;
    const auto [a, b, cc, d, e, f] = s.matrix;
    const double k = c.scale;
    const double ox = c.origin[0], oy = c.origin[1];
    // Divides content pixels by k, adds the origin, then applies the sample's matrix. With k = 2,
    // origin (10, 5) and an identity matrix, pixel (4, 2) lands on frame point (12, 6).
    const raster::Affine to_frame{
        a / k, b / k, cc / k, d / k, a * ox + cc * oy + e, b * ox + d * oy + f};
    const std::uint64_t cw = c.held.picture->width, ch = c.held.picture->height;
    // Placed by the identity at full opacity, the content is its own placement (place_layer
    // would copy each sample times 1): shared, still charged for the copy a later change makes.
    if (cw == w && ch == h && s.opacity == 1.0f && to_frame == raster::Affine{1, 0, 0, 1, 0, 0})
        return Held{std::move(c.held.picture), std::move(*charge)};
    const std::optional<RenderBudget::Charge> halvings =
        walk.budget.reserve_bytes(cw, ch, halving_bytes(cw, ch, to_frame));
    if (!halvings) return std::nullopt;
    PictureHandle out = raster::place_layer(*c.held.picture, w, h, to_frame, s.opacity);
    return Held{std::move(out), std::move(*charge)};
}

std::optional<Held> layer(Walk& walk, const FrameLayer& l, std::uint64_t w, std::uint64_t h,
                          std::uint32_t depth) {
    // Empty without a refusal: `comp` skips such a layer, and `layer_or_clear` replaces it with a
    // transparent picture.
    if (l.samples.empty()) return std::nullopt;
    std::optional<Held> result;
    if (l.samples.size() == 1) {
        result = sample(walk, l.samples[0], w, h, depth);
    } else {
        result = transparent(walk, w, h);
        if (!result) return std::nullopt;
        // Equal weights make the sum an average: four samples count 0.25 each. Each sample's
        // picture is dropped before the next is drawn, so memory does not grow with the number of
        // samples.
        const float weight = 1.0f / static_cast<float>(l.samples.size());
        PictureData& acc = Picture::make_mut(result->picture);
        for (const LayerSample& s : l.samples) {
            std::optional<Held> one = sample(walk, s, w, h, depth);
            if (!one) return std::nullopt;
            if (one->picture->samples.size() == acc.samples.size())
                raster::accumulate_weighted(acc.samples, one->picture->samples, weight);
        }
    }
    if (!result) return std::nullopt;
    if (l.matte) {
        // Drawn at the same size as the layer, so the two match pixel for pixel. A matte layer
        // with nothing to draw counts as fully transparent.
        std::optional<Held> matte = layer_or_clear(walk, (*l.matte)->layer, w, h, depth);
        if (!matte) return std::nullopt;
        raster::apply_matte(result->picture, *matte->picture, (*l.matte)->mode);
    }
    return result;
}

// An adjustment layer applies its first sample's effects to what lies below, within the
// coverage of its content, masks and matte, at the sample's opacity.
bool adjust(Walk& walk, const FrameLayer& l, Held& acc, std::uint64_t w, std::uint64_t h,
            std::uint32_t depth) {
    // Returning true with `acc` untouched means the adjustment has no effect; false is kept for a
    // walk that gave up.
    if (l.samples.empty()) return true;
    const LayerSample& s = l.samples[0];
    // Written as a negated comparison so that a NaN opacity also skips the layer.
    if (s.effects.empty() || !(s.opacity > 0)) return true;
    std::optional<Held> coverage;
    if (!std::holds_alternative<NoneSource>(s.source)) {
        LayerSample shape = s;
        shape.effects.clear();
        // Effects and opacity belong to the final mix. Left in the shape, an opacity of 0.5 would
        // count twice and act as 0.25.
        shape.opacity = 1;
        coverage = sample(walk, shape, w, h, depth);
        if (!coverage) return false;
    } else if (!s.masks.empty() || l.matte) {
        // `sample` would give a transparent picture for a source of none, so coverage starts as
        // solid white here and the masks and matte cut it down.
        coverage = filled(walk, w, h, {1, 1, 1, 1});
        if (!coverage) return false;
        if (!s.masks.empty()) {
            const std::optional<RenderBudget::Charge> masks_charge =
                reserve_mask_coverage(walk, w, h);
            if (!masks_charge) return false;
            // The square root of the area scale is one length scale for both axes: a matrix
            // scaling by 2 and 8 gives 4.
            const double det = std::sqrt(std::abs(s.matrix[0] * s.matrix[3] - s.matrix[1] * s.matrix[2]));
            const PictureHandle masks =
                raster::rasterize_masks(s.masks, w, h, s.matrix, std::isfinite(det) ? det : 0.0);
            if (masks->width == w && masks->height == h)
                multiply_by_coverage(Picture::make_mut(coverage->picture), *masks);
        }
    }
    // Coverage is still empty here when there is no source, mask or matte, and the adjustment then
    // acts on the whole frame.
    if (coverage && l.matte) {
        std::optional<Held> matte = layer_or_clear(walk, (*l.matte)->layer, w, h, depth);
        if (!matte) return false;
        raster::apply_matte(coverage->picture, *matte->picture, (*l.matte)->mode);
    }
    std::optional<RenderBudget::Charge> copy = walk.budget.reserve(w, h);
    std::optional<RenderBudget::Charge> scratch = walk.budget.reserve(w, h);
    std::optional<RenderBudget::Charge> mix = walk.budget.reserve(w, h);
    if (!copy || !scratch || !mix) return false;
    // Shares the picture below at first, so the first `make_mut` copies it and `acc` keeps the
    // unfiltered samples the mix needs.
    PictureHandle effected = acc.picture;
    for (const raster::LayerEffect& effect : s.effects)
        walk.renderer.effect_kernel(effect).apply(Picture::make_mut(effected), {{0, 0}, {0, 0}, {0, 0}, 1});
    acc = Held{raster::mix_pictures(*acc.picture, *effected,
                                    coverage ? coverage->picture.get() : nullptr, s.opacity),
               std::move(*mix)};
    return true;
}

std::optional<Held> comp(Walk& walk, const FrameDescription& description, std::uint32_t depth) {
    const std::uint64_t w = description.width, h = description.height;
    // Ends the recursion of nested compositions with an empty picture, returned before the cache
    // is touched, so the cut-off result is never stored.
    if (depth > deepest) return transparent(walk, w, h);
    const CacheKey key = hash_frame_description(description);
    if (std::optional<PlacedPicture> hit = walk.renderer.cache.get(key))
        return Held{hit->picture, {}};
    // Nested, the walk would give back the picture's own samples (shown_unchanged.hpp): a
    // transition's side showing one film frame is that frame, with no canvas drawn for it.
    if (depth > 0)
        if (const Picture* shown = shown_unchanged(description)) return Held{shown->data(), {}};
    std::optional<Held> acc = filled(walk, w, h, description.background.value_or(raster::Rgba{}));
    if (!acc) return std::nullopt;
    // Layers run from bottom to top, and an adjustment sees just what has been composited before
    // it, so the order of this loop is part of the picture.
    for (const FrameLayer& l : description.layers) {
        if (l.adjustment) {
            if (!adjust(walk, l, *acc, w, h, depth)) return std::nullopt;
            continue;
        }
        std::optional<Held> picture = layer(walk, l, w, h, depth);
        // Asked before the picture is tested: an empty layer is skipped, but a stopped walk must
        // not go on to cache a partial frame.
        if (stopped(walk)) return std::nullopt;
        if (picture) raster::composite_layer(acc->picture, *picture->picture, l.blend);
    }
    // From here the cache shares the picture with the caller, who must go through `writable` or
    // `make_mut` to change it.
    walk.renderer.cache.put(key, {acc->picture, {0, 0}, 1}, picture_bytes(*acc->picture));
    return acc;
}

// Why a walk that gave up stopped: a source that could not be drawn, else the budget.
raster::RasterError stop_error(const Walk& walk) {
    // The failure is asked first, since a source can fail without the budget having refused
    // anything.
    return walk.failure ? *walk.failure : walk.budget.refusal();
}

Walk walk_for(FrameRenderer& renderer) {
    return {renderer,
            RenderBudget(renderer.picture_budget, renderer.process_budget, renderer.busy_wait),
            std::nullopt};
}

}  // namespace

std::expected<PictureHandle, raster::RasterError> render_comp_cpu(
    FrameRenderer& renderer, const FrameDescription& description, std::uint32_t depth) {
    Walk walk = walk_for(renderer);
    std::optional<Held> picture = comp(walk, description, depth);
    if (walk.failure || !picture) return std::unexpected(stop_error(walk));
    // Just the handle leaves; the charge ends with the walk, so the budget no longer counts the
    // returned picture.
    return std::move(picture->picture);
}

std::optional<Bgra8Frame> render_composition_checked(FrameRenderer& renderer,
                                                     const Composition& composition, double t) {
    const auto draw = [&]() -> std::expected<Bgra8Frame, raster::RasterError> {
        std::uint64_t counter = 0;
        std::expected<FrameDescription, raster::RasterError> description =
            Composition::resolve_at(composition, t, 0, counter);
        if (!description) return std::unexpected(std::move(description.error()));
        const std::uint32_t w = description->width, h = description->height;
        if (w > Composition::max_side || h > Composition::max_side)
            return std::unexpected(raster::RasterError{raster::RasterError::PictureTooLarge{w, h}});
        Walk walk = walk_for(renderer);
        // Four bytes a pixel, widened to 64 bits before multiplying: 1920 x 1080 takes 8,294,400
        // bytes.
        const std::uint64_t frame_bytes = std::uint64_t{w} * h * 4;
        if (const Picture* shown = shown_unchanged(*description)) {
            // charged as the drawn frame would be: its canvas with the placed picture, then the
            // canvas with the bytes
            const std::optional<RenderBudget::Charge> canvas = walk.budget.reserve(w, h);
            std::optional<RenderBudget::Charge> placed = walk.budget.reserve(w, h);
            if (!canvas || !placed) return std::unexpected(walk.budget.refusal());
            // Given back before the bytes are charged, so the peak is two pictures, or one picture
            // and the bytes, but never all three.
            placed.reset();
            const std::optional<RenderBudget::Charge> bytes =
                walk.budget.reserve_bytes(w, h, frame_bytes);
            if (!bytes) return std::unexpected(walk.budget.refusal());
            return Bgra8Frame{shown_bytes(*shown), w, h};
        }
        std::optional<WalkSlots::Slot> slot;
        // Taken after the shortcut above, so an unchanged picture needs no slot. It is held until
        // the lambda returns, which includes the conversion to bytes.
        if (renderer.walk_slots) slot.emplace(*renderer.walk_slots, t);
        const std::optional<Held> picture = comp(walk, *description, 0);
        if (walk.failure || !picture) return std::unexpected(stop_error(walk));
        // The float picture is still held at this point, so the budget must have room for it and
        // the byte frame together.
        const std::optional<RenderBudget::Charge> bytes =
            walk.budget.reserve_bytes(w, h, frame_bytes);
        if (!bytes) return std::unexpected(walk.budget.refusal());
        return Bgra8Frame{std::make_shared<const std::vector<std::uint8_t>>(
                              Picture::to_bgra8_frame(*picture->picture)),
                          w, h};
    };
    std::expected<Bgra8Frame, raster::RasterError> frame = draw();
    // The caller gets an empty result without a reason; the error's text goes to the log.
    if (frame) return std::move(*frame);
    base::log_record(spdlog::level::err, "vantor_app::render",
                     "a frame could not be drawn: " + frame.error().text());
    return std::nullopt;
}

}  // namespace compositor
