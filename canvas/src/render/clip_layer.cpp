/*
 * Turns one clip at one timeline time into a compositor layer, or into nothing when there is no
 * picture to show. build_clip_layer picks a path by the kind of the clip's source: media, nested
 * sequences and solid colours first become a LayerPicture, to which picture_layer adds effects,
 * transform, timing, id and blend, while titles and adjustment clips get their layers directly. A
 * nested sequence calls back into the frame builder one level deeper. The shared BuildContext
 * hands out the layer ids, so build order sets the numbering. A prepare-only pass takes the media
 * and nested paths to ask for video frames without fetching them.
 */
#include "canvas/render/clip_layer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "canvas/render/background_removal.hpp"
#include "canvas/render/frame_layers.hpp"
#include "canvas/render/title_layer.hpp"
#include "colour_picture.hpp"
#include "compositor/clip_effects.hpp"
#include "compositor/clip_transform.hpp"
#include "document/title_spec.hpp"

namespace canvas::render {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A layer's picture before the common steps: what it shows, the size of what it carries and
// the source's own size.
struct LayerPicture {
    compositor::CompositionSource source;
    // Size of the picture actually carried, which for media follows the decode width and for a
    // nested sequence the scaled frame.
    double width = 0;
    double height = 0;
    // Full size of the source before any scaling; the transform step gets both sizes.
    double native_width = 1;
    double native_height = 1;
    // Seconds at which the layer's own time is 0, when it is not the clip's start.
    std::optional<double> offset;
    // False for a nested sequence, whose layer goes without the clip's name.
    bool named = true;
};

// A recorded side of 0 becomes 1, so no native size is ever 0.
double at_least_one(double v) {
    return v < 1 ? 1 : v;
}

// Searches the project's list in order and returns a pointer the project still owns, or null for
// an unknown id; the context's project must outlive its use.
const document::MediaItem* find_media(const document::Project& project, std::uint64_t id) {
    for (const auto& item : *project.timeline.media)
        if (item->id == id) return item.get();
    return nullptr;
}

const document::Sequence* find_sequence(const document::Project& project, std::uint64_t id) {
    for (const auto& sequence : *project.timeline.sequences)
        if (sequence->id == id) return sequence.get();
    return nullptr;
}

std::optional<media::FrameRate> media_rate(const document::MediaItem& item) {
    if (!item.rate) return std::nullopt;
    return media::FrameRate{item.rate->num, item.rate->den};
}

// Fetches the media's picture at a width fitted to the output scale. An unknown id, a missing
// cache, audio, or a cache with no picture to give all end in nothing, and the clip then adds no
// layer.
std::optional<LayerPicture> media_picture(BuildContext& context, const document::Clip& clip,
                                          std::uint64_t media, base::Time t, base::Time local) {
    const document::MediaItem* item = find_media(*context.project, media);
    if (!item || !context.cache) return std::nullopt;
    const std::uint32_t width = media_decode_width(item->width, context.scale);
    // Time inside the source, after speed, reverse or remap. The background step needs it as well
    // as the clip-local time.
    const double seconds = clip_source_seconds(clip, t);
    // Asks for the same item, width and second as the real pass would, so that the later fetch
    // matches the hint. Stills are not hinted, and no picture is returned either way.
    if (context.prepare_only) {
        if (item->kind == document::MediaKind::Video) {
            context.cache->prepare_video(item->id, media_rate(*item), width, seconds);
            ++context.hinted_frames;
        }
        return std::nullopt;
    }
    std::optional<raster::Picture> picture;
    switch (item->kind) {
        case document::MediaKind::Video:
            picture = context.cache->video_frame(item->id, media_rate(*item), width, seconds,
                                                 context.video_frames);
            break;
        case document::MediaKind::Image:
            picture = context.cache->still_picture(item->id, width);
            break;
        case document::MediaKind::Audio:
            return std::nullopt;
    }
    if (!picture) return std::nullopt;
    // Works on the decoded picture before effects are attached, and may itself leave no picture.
    picture = remove_background(context, clip, local, *item, seconds, *picture);
    if (!picture) return std::nullopt;
    LayerPicture out;
    // The carried size is read from the picture before it is moved away below, and the native size
    // from the media item. An item 3840 wide at scale 0.5 is asked for at 1920 but keeps 3840 as
    // its native width.
    out.width = static_cast<double>(picture->width());
    out.height = static_cast<double>(picture->height());
    out.native_width = at_least_one(item->width);
    out.native_height = at_least_one(item->height);
    out.source = compositor::CompositionPicture{std::move(*picture)};
    return out;
}

// Builds the nested sequence as a whole composition at the mapped time. The depth test ends the
// recursion: a sequence that contains itself stops giving layers at the limit instead of calling
// itself without end.
std::optional<LayerPicture> nested_picture(BuildContext& context, const document::Clip& clip,
                                           std::uint64_t sequence_id, base::Time t,
                                           std::uint8_t depth) {
    if (depth >= max_nesting_depth) return std::nullopt;
    const document::Sequence* nested = find_sequence(*context.project, sequence_id);
    if (!nested) return std::nullopt;
    const double s = clip_source_seconds(clip, t);
    // Whole microseconds; infinity saturates to the largest time, NaN reads as 0.
    const base::Time nested_time =
        base::time_from_seconds(1000000, std::isnan(s) || s < 0 ? 0.0 : s);
    // Passes the same context on, so nested layers draw ids from the same counter, ahead of the
    // layer that will hold them.
    auto composition = std::make_shared<const compositor::Composition>(
        build_frame_layers(context, *nested, nested_time, static_cast<std::uint8_t>(depth + 1)));
    LayerPicture out;
    out.width = composition->settings().width;
    out.height = composition->settings().height;
    out.native_width = at_least_one(nested->video.width);
    out.native_height = at_least_one(nested->video.height);
    // Set so that timeline time less the offset is the nested time: at t = 12 s showing nested
    // second 3 the offset is 9.
    out.offset = t.seconds() - nested_time.seconds();
    out.named = false;
    out.source = compositor::CompositionNested{std::move(composition)};
    return out;
}

// Makes the colour at the full output size and gives the sequence's size as native, so it is
// treated as a source that fills the frame.
std::optional<LayerPicture> solid_picture(const document::Rgba& colour,
                                          std::uint32_t sequence_width,
                                          std::uint32_t sequence_height, std::uint32_t out_width,
                                          std::uint32_t out_height) {
    auto picture = colour_picture(premultiplied_linear({colour.r, colour.g, colour.b, colour.a}),
                                  out_width, out_height);
    if (!picture) return std::nullopt;
    LayerPicture out;
    out.width = out_width;
    out.height = out_height;
    out.native_width = at_least_one(sequence_width);
    out.native_height = at_least_one(sequence_height);
    out.source = compositor::CompositionPicture{std::move(*picture)};
    return out;
}

// The transform's opacity alone, as the transform step reads it: a constant over 100 held to
// 0..1, keys over 100, 1 when neither can be used.
compositor::ScalarValue transform_opacity(const document::Clip& clip) {
    compositor::CompositionLayer scratch;
    // The sizes are all 1 because only the opacity is kept; the rest of the transform goes away
    // with the scratch layer.
    compositor::build_layer_transform(scratch, clip, 1, 1, 1, 1, 1, 1, 1);
    return std::move(scratch.opacity);
}

// A layer without a picture: it carries the clip's effects and opacity over the clip's time.
// Effects are built for the whole output frame, since there is no picture to take a size from.
compositor::CompositionLayer adjustment_layer(BuildContext& context, const document::Clip& clip,
                                              base::Time local, std::uint32_t out_width,
                                              std::uint32_t out_height) {
    compositor::CompositionLayer layer;
    layer.adjustment = true;
    layer.opacity = transform_opacity(clip);
    // The effect step also hands out masks, which an adjustment layer does not take over.
    std::vector<compositor::AnimatedMask> dropped;
    compositor::build_layer_effects(clip.effects, local, out_width, out_height, context.scale,
                                    layer.effects, dropped);
    layer.start = clip.start.seconds();
    layer.end = clip.end().seconds();
    layer.offset = layer.start;
    layer.id = context.next_layer_id();
    return layer;
}

// The steps shared by media, nested and solid pictures. Effects see the carried size; the
// transform also needs the output, sequence and native sizes to place it.
compositor::CompositionLayer picture_layer(BuildContext& context, const document::Clip& clip,
                                           LayerPicture picture, base::Time local,
                                           std::uint32_t sequence_width, std::uint32_t out_width,
                                           std::uint32_t out_height) {
    compositor::CompositionLayer layer;
    // Only the source is moved out; the sizes, offset and flag are plain values and stay readable
    // below.
    layer.source = std::move(picture.source);
    compositor::build_layer_effects(clip.effects, local, picture.width, picture.height,
                                    context.scale, layer.effects, layer.masks);
    compositor::build_layer_transform(layer, clip, out_width, out_height, sequence_width,
                                      picture.width, picture.height, picture.native_width,
                                      picture.native_height);
    layer.start = clip.start.seconds();
    layer.end = clip.end().seconds();
    // Media and colours count their own time from the clip's start, a nested sequence from the
    // offset worked out for it.
    layer.offset = picture.offset.value_or(layer.start);
    if (picture.named) layer.name = clip.name;
    layer.id = context.next_layer_id();
    layer.blend = clip_blend_mode(clip.blend);
    return layer;
}

}  // namespace

// Item width times scale, rounded up and held to 16..8192: 1920 at 0.3334 is 640.128 and gives
// 641, while 30000 at 0.5 gives 8192.
std::uint32_t media_decode_width(std::uint32_t item_width, double scale) {
    // In double precision before the conversion, so no scale can overflow it.
    const double wanted = std::ceil(at_least_one(item_width) * scale);
    // Infinity and NaN take the smallest width, not the largest, and never reach the integer
    // conversion.
    if (!std::isfinite(wanted) || wanted < 16) return 16;
    return wanted > 8192 ? 8192 : static_cast<std::uint32_t>(wanted);
}

raster::BlendMode clip_blend_mode(document::ClipBlend blend) {
    using B = document::ClipBlend;
    using M = raster::BlendMode;
    switch (blend) {
        case B::Normal:
            return M::Normal;
        case B::Multiply:
            return M::Multiply;
        case B::Screen:
            return M::Screen;
        case B::Overlay:
            return M::Overlay;
        case B::Add:
            // Linear dodge is the usual name for plain addition of colours.
            return M::LinearDodge;
        case B::Lighten:
            return M::Lighten;
        case B::Darken:
            return M::Darken;
        case B::Difference:
            return M::Difference;
        case B::SoftLight:
            return M::SoftLight;
        case B::HardLight:
            return M::HardLight;
        case B::Color:
            return M::Color;
        case B::Luminosity:
            return M::Luminosity;
    }
    // Reached only by a value outside the cases above, which then draws as normal.
    return M::Normal;
}

// Maps timeline time to source seconds. Constant speed is worked out here in doubles; a time
// remap, or a t at or past the clip's end, goes to the clip's own mapping. A t before the start is
// allowed, as transitions ask for it, and gives a point before source_in: with source_in 10, ratio
// 2 and t half a second early, 9.
double clip_source_seconds(const document::Clip& clip, base::Time t) {
    if (clip.time_remap || !(t < clip.end())) return clip.source_time_at(t).seconds();
    const double local = (t - clip.start).seconds();
    const double ratio = clip.speed.ratio;
    const double in = clip.source_in.seconds();
    if (!clip.speed.reverse) return in + ratio * local;
    // Reverse counts back from the end of the used source range: with source_in 10, ratio 2 and a
    // 4 s clip the span is 8, so local 0 gives 18 and local 3 gives 12.
    const double span = document::microsecond_time(ratio * clip.duration.seconds()).seconds();
    return in + span - ratio * local;
}

// Under a transition t may lie outside the clip, so local can be negative or beyond its duration.
// The depth matters only to nested sequences.
std::optional<compositor::CompositionLayer> build_clip_layer(
    BuildContext& context, std::uint32_t sequence_width, std::uint32_t sequence_height,
    const document::Clip& clip, base::Time t, std::uint32_t out_width, std::uint32_t out_height,
    std::uint8_t depth) {
    const base::Time local = t - clip.start;
    std::optional<LayerPicture> picture;
    const bool shows_media = std::holds_alternative<document::MediaSource>(clip.source) ||
                             std::holds_alternative<document::SequenceSource>(clip.source);
    // A prepare pass is only after media, which a media clip or a nested sequence can lead to;
    // leaving here saves building titles, colours and adjustments.
    if (context.prepare_only && !shows_media) return std::nullopt;
    if (const auto* media = std::get_if<document::MediaSource>(&clip.source))
        picture = media_picture(context, clip, media->media, t, local);
    else if (const auto* nested = std::get_if<document::SequenceSource>(&clip.source))
        picture = nested_picture(context, clip, nested->sequence, t, depth);
    else if (const auto* colour = std::get_if<document::ColorSource>(&clip.source))
        picture =
            solid_picture(colour->color, sequence_width, sequence_height, out_width, out_height);
    else if (const auto* title = std::get_if<document::TitleSource>(&clip.source))
        return build_title_layer(context, clip, document::read_title_spec(title->fields), out_width,
                                 out_height, local);
    else
        return adjustment_layer(context, clip, local, out_width, out_height);
    // A normal outcome, not an error: the caller goes on without this clip.
    if (!picture) return std::nullopt;
    return picture_layer(context, clip, std::move(*picture), local, sequence_width, out_width,
                         out_height);
}

// Builds one side of a transition as a full-size composition. A null clip, or one that gives no
// layer, still yields a valid, empty composition, so the transition has two sides in every case.
std::shared_ptr<const compositor::Composition> transition_side_composition(
    BuildContext& context, const document::Sequence& sequence, const document::Clip* clip,
    base::Time t, std::uint32_t out_width, std::uint32_t out_height, std::uint8_t depth) {
    std::vector<compositor::CompositionLayer> layers;
    if (clip) {
        if (auto layer = build_clip_layer(context, sequence.video.width, sequence.video.height,
                                          *clip, t, out_width, out_height, depth)) {
            // A transition shows its clips beyond their cut, where their own range would no longer
            // cover t. Only the range is opened; the offset stays, so the layer's animation keeps
            // its timing.
            layer->start = -infinity;
            layer->end = infinity;
            layers.push_back(std::move(*layer));
        }
    }
    return std::make_shared<const compositor::Composition>(
        frame_settings(sequence, out_width, out_height), std::move(layers));
}

}  // namespace canvas::render
