/*
 * Builds the composition of a sequence at one time by walking its unmuted video tracks and taking
 * from each a transition or the clip under t. The same walk serves plain and nested frames, the
 * outer frame with its background and captions, and a preparation pass that throws the layers
 * away. Nested sequences come back in through the clip builder with a greater depth and their
 * caller's context; the two outer entries each make a fresh context.
 */
#include "canvas/render/frame_layers.hpp"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "canvas/render/clip_layer.hpp"
#include "caption_layers.hpp"
#include "transition_layer.hpp"

namespace canvas::render {

// Scales a side, then rounds down to an even number of at least 16: 1081 at scale 1 gives 1080,
// and 1080 at 0.01 gives 16.
std::uint32_t frame_side(std::uint32_t sequence_side, double scale) {
    const double rounded = std::round(static_cast<double>(sequence_side) * scale);
    std::uint32_t side = 0;
    // Converting a double beyond the integer's range is undefined, so huge values and infinity
    // saturate. NaN and negative values fail both tests, stay 0 and end at 16.
    if (rounded >= 4294967295.0)
        side = std::numeric_limits<std::uint32_t>::max();
    else if (rounded > 0)
        side = static_cast<std::uint32_t>(rounded);
    return side < 17 ? 16 : side & ~std::uint32_t{1};
}

compositor::CompositionSettings frame_settings(const document::Sequence& sequence,
                                               std::uint32_t width, std::uint32_t height) {
    compositor::CompositionSettings settings;
    settings.width = width;
    settings.height = height;
    settings.frame_rate =
        static_cast<double>(sequence.video.rate.num) / static_cast<double>(sequence.video.rate.den);
    settings.shutter_angle = 180;
    // With a 180 degree shutter, a phase of -90 centres the open time on the frame's own time.
    settings.shutter_phase = -90;
    settings.motion_blur_samples = 16;
    settings.duration = 1000000;
    return settings;
}

namespace {

// Settings and layers stay apart until the end, so the outer frame can still set a background and
// append captions before the composition is made.
struct FrameParts {
    compositor::CompositionSettings settings;
    std::vector<compositor::CompositionLayer> layers;
};

// Layers come out in track order, at most one for each track.
FrameParts frame_parts(BuildContext& context, const document::Sequence& sequence, base::Time t,
                       std::uint8_t depth) {
    FrameParts parts;
    const std::uint32_t width = frame_side(sequence.video.width, context.scale);
    const std::uint32_t height = frame_side(sequence.video.height, context.scale);
    parts.settings = frame_settings(sequence, width, height);
    for (const auto& track : *sequence.video_tracks) {
        if (track->muted) continue;
        // A transition that covers t takes the track's whole turn: it draws the clips on both
        // sides itself, so adding the clip under t as well would show it twice.
        if (const document::Transition* transition = transition_at(*track, t)) {
            parts.layers.push_back(build_transition_layer(context, sequence, *track, *transition, t,
                                                          width, height, depth));
            continue;
        }
        const auto clip = track->clip_at(t);
        if (!clip || !(*clip)->enabled) continue;
        const document::Shared<document::Clip> placed = clip->placed();
        if (auto layer = build_clip_layer(context, sequence.video.width, sequence.video.height,
                                          *placed, t, width, height, depth))
            parts.layers.push_back(std::move(*layer));
    }
    // A layer that would begin after this frame is pulled back to begin at it, so its range
    // reaches t. Its offset is left alone, which keeps its animation in place; unbounded
    // transition layers are skipped.
    const double now = t.seconds();
    for (auto& layer : parts.layers)
        if (std::isfinite(layer.start) && now < layer.start) layer.start = now;
    return parts;
}

}  // namespace

// Uses the caller's context, so layer ids and the hint count run on through nested sequences.
compositor::Composition build_frame_layers(BuildContext& context,
                                           const document::Sequence& sequence, base::Time t,
                                           std::uint8_t depth) {
    FrameParts parts = frame_parts(context, sequence, t, depth);
    return compositor::Composition(parts.settings, std::move(parts.layers));
}

compositor::Composition build_frame_with_captions(std::shared_ptr<const document::Project> project,
                                                  const document::Sequence& sequence, base::Time t,
                                                  std::shared_ptr<media::MediaCache> cache,
                                                  double scale, bool burn_in,
                                                  std::shared_ptr<PersonMaskProvider> people,
                                                  media::FrameUse video_frames) {
    BuildContext context{std::move(project), std::move(cache), scale, 0, std::move(people),
                         video_frames};
    FrameParts parts = frame_parts(context, sequence, t, 0);
    // Opaque black goes behind the outer frame only; nested frames get no background here.
    parts.settings.background = std::array<double, 4>{0, 0, 0, 1};
    // Appended after all the tracks, so captions follow every picture layer in the list and in id
    // order.
    if (burn_in)
        append_caption_layers(context, sequence, t, parts.settings.width, parts.settings.height,
                              parts.layers);
    return compositor::Composition(parts.settings, std::move(parts.layers));
}

std::size_t prepare_frame_media(std::shared_ptr<const document::Project> project,
                                const document::Sequence& sequence, base::Time t,
                                std::shared_ptr<media::MediaCache> cache, double scale) {
    BuildContext context;
    context.project = std::move(project);
    context.cache = std::move(cache);
    context.scale = scale;
    context.prepare_only = true;
    // The layers are dropped: what matters is the requests made to the cache and their count,
    // nested sequences included.
    frame_parts(context, sequence, t, 0);
    return context.hinted_frames;
}

}  // namespace canvas::render
