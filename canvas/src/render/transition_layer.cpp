/*
 * Turns a track's transition at a given time into one layer that holds two side compositions, a
 * style and a progress. transition_at comes first and tells whether a transition covers t;
 * build_transition_layer then finds the clips that meet at its cut, builds each side at the same t
 * and maps the kind to a raster transition. A side without a clip is an empty composition, not an
 * error.
 */
#include "transition_layer.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <variant>

#include "canvas/render/clip_layer.hpp"

namespace canvas::render {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The "direction" parameter at time 0 rounded (halves away from zero), a Bool as 0 or 1; 0 for
// anything else or no parameter.
double direction_number(const document::Transition& transition) {
    const auto it = transition.params.find("direction");
    if (it == transition.params.end()) return 0;
    const document::Value value = it->second.value_at(base::Time{});
    if (const auto* number = std::get_if<double>(&value)) return std::round(*number);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? 1 : 0;
    return 0;
}

// The same direction in two forms: degrees for the wipe, the enum for slide and push.
struct Heading {
    double angle;
    raster::TransitionDirection direction;
};

// 1 is right, 2 up, 3 down, and anything else left, including 0 and a missing parameter. The
// number is already rounded, so 1.4 counts as 1 and exact comparison works.
Heading heading(const document::Transition& transition) {
    const double n = direction_number(transition);
    if (n == 1) return {0, raster::TransitionDirection::Right};
    if (n == 2) return {270, raster::TransitionDirection::Up};
    if (n == 3) return {90, raster::TransitionDirection::Down};
    return {180, raster::TransitionDirection::Left};
}

// The enabled clip of the track that ends exactly at `at`, and the one that starts there.
struct Sides {
    document::Shared<document::Clip> from;
    document::Shared<document::Clip> to;
};

// Relies on the track's clips being in time order: only the clip just before the found index can
// end at the cut, and only the clip at the index can start there.
Sides sides_at(const document::Track& track, base::Time at) {
    Sides sides;
    const std::size_t next = track.clips.first_from(at);
    if (next > 0) {
        const document::ClipRef before = track.clips[next - 1];
        // The match is exact, so a gap of any length, or a disabled clip, leaves the side empty.
        if (before->enabled && before.end() == at) sides.from = before.placed();
    }
    if (next < track.clips.size()) {
        const document::ClipRef after = track.clips[next];
        if (after->enabled && after.start() == at) sides.to = after.placed();
    }
    return sides;
}

}  // namespace

// Gives the first match in list order, as a pointer the track still owns, or null. Transitions
// without a positive duration are skipped, which also keeps the progress division in
// build_transition_layer from dividing by zero.
const document::Transition* transition_at(const document::Track& track, base::Time t) {
    for (const auto& transition : *track.transitions) {
        if (!(transition->duration > base::Time{})) continue;
        if (transition->time_range().contains(t)) return transition.get();
    }
    return nullptr;
}

compositor::Transition compositor_transition(const document::Transition& transition) {
    using Type = document::TransitionType;
    switch (transition.kind.type) {
        case Type::DipToBlack:
            return raster::DipToColorTransition{{0, 0, 0, 1}};
        case Type::DipToWhite:
            return raster::DipToColorTransition{{1, 1, 1, 1}};
        case Type::Wipe:
            return raster::WipeTransition{heading(transition).angle, 8};
        case Type::Slide:
            return raster::SlideTransition{heading(transition).direction};
        case Type::Push:
            return raster::PushTransition{heading(transition).direction};
        case Type::Iris:
            return raster::IrisTransition{12};
        case Type::Zoom:
            return raster::ZoomTransition{};
        // Cross fades and kinds without a look of their own are drawn as a plain cross dissolve.
        case Type::CrossDissolve:
        case Type::CrossFade:
        case Type::Other:
            break;
    }
    return raster::CrossDissolveTransition{};
}

// The depth is passed on unchanged, since a transition is not a nesting level.
compositor::CompositionLayer build_transition_layer(BuildContext& context,
                                                    const document::Sequence& sequence,
                                                    const document::Track& track,
                                                    const document::Transition& transition,
                                                    base::Time t, std::uint32_t width,
                                                    std::uint32_t height, std::uint8_t depth) {
    const Sides sides = sides_at(track, transition.at);
    compositor::CompositionTransition content;
    // The outgoing side is built before the incoming one and the transition's own id is taken
    // after both, so ids run in that order.
    content.from =
        transition_side_composition(context, sequence, sides.from.get(), t, width, height, depth);
    content.to =
        transition_side_composition(context, sequence, sides.to.get(), t, width, height, depth);
    content.style = compositor_transition(transition);
    const base::TimeRange span = transition.time_range();
    // The share of the range already passed: for a range from 9.5 to 10.5 s, t = 9.75 gives 0.25.
    // The result is then held to 0..1.
    const double progress = (t - span.start).seconds() / span.duration.seconds();
    content.progress = progress < 0 ? 0.0 : progress > 1 ? 1.0 : progress;

    compositor::CompositionLayer layer;
    layer.name = "transition";
    layer.id = context.next_layer_id();
    // The layer is made for this one t, so it needs no range of its own; transition_at has already
    // decided that it shows.
    layer.start = -infinity;
    layer.end = infinity;
    layer.source = std::move(content);
    return layer;
}

}  // namespace canvas::render
