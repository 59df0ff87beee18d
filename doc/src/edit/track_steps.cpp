#include "doc/edit/track_steps.hpp"

#include <algorithm>

#include "doc/edit/clip_steps.hpp"

namespace doc::edit {

using base::Time;
using base::TimeRange;

namespace {

bool by_start(const Shared<Clip>& a, const Shared<Clip>& b) {
    return a->start < b->start;
}

// The clip starts and ends of the track, sorted, for bisection.
std::vector<Time> sorted_edges(const Track& track) {
    std::vector<Time> edges = edit_points(*track.clips);
    sort_times(edges);
    return edges;
}

bool on_edge(const std::vector<Time>& edges, Time at) {
    return std::binary_search(edges.begin(), edges.end(), at);
}

}  // namespace

bool transitions_on_edges(const Track& track) {
    if (track.transitions->empty()) return true;
    const std::vector<Time> edges = sorted_edges(track);
    return std::all_of(track.transitions->begin(), track.transitions->end(),
                       [&](const Shared<Transition>& tr) { return on_edge(edges, tr->at); });
}

void prune_transitions(Track& track) {
    if (transitions_on_edges(track)) return;
    const std::vector<Time> edges = sorted_edges(track);
    auto& list = make_mut(track.transitions);
    std::erase_if(list, [&](const Shared<Transition>& tr) { return !on_edge(edges, tr->at); });
}

void set_clips_sorted(Track& track, std::vector<Shared<Clip>> clips) {
    if (!std::is_sorted(clips.begin(), clips.end(), by_start))
        std::stable_sort(clips.begin(), clips.end(), by_start);
    track.clips = share(std::move(clips));
}

void clear_range(Track& track, TimeRange range, IdCounter& counter) {
    const auto& clips = *track.clips;
    const Time range_end = range.end();
    // Ends ascend with the starts on a track whose clips do not overlap, so the clips that
    // overlap the range lie together.
    const auto first = std::partition_point(clips.begin(), clips.end(), [&](const Shared<Clip>& c) {
        return !(range.start < c->end());
    });
    const auto last = std::partition_point(
        first, clips.end(), [&](const Shared<Clip>& c) { return c->start < range_end; });
    if (first != last) {
        std::vector<Shared<Clip>> kept;
        kept.reserve(clips.size() + 1);
        kept.insert(kept.end(), clips.begin(), first);
        for (auto it = first; it != last; ++it) {
            const Clip& clip = **it;
            if (!(clip.start < range_end && range.start < clip.end())) {
                kept.push_back(*it);  // a point clip that only touches the range
                continue;
            }
            Clip remainder = clip;
            if (clip.start < range.start) {
                auto pieces = split_at(clip, range.start, fresh_id(counter));
                kept.push_back(share(std::move(pieces->first)));
                remainder = std::move(pieces->second);
            }
            if (range_end < remainder.end()) {
                // A range of no length leaves the remainder starting at its end: kept whole.
                auto pieces = split_at(remainder, range_end, fresh_id(counter));
                kept.push_back(share(pieces ? std::move(pieces->second) : std::move(remainder)));
            }
        }
        kept.insert(kept.end(), last, clips.end());
        set_clips_sorted(track, std::move(kept));
    }
    prune_transitions(track);
}

bool shifts_anything(const Track& track, Time t) {
    const auto& clips = *track.clips;
    if (!clips.empty() && !(clips.back()->start < t)) return true;
    return std::any_of(track.transitions->begin(), track.transitions->end(),
                       [&](const Shared<Transition>& tr) { return !(tr->at < t); });
}

void shift_clips_from_index(Track& track, std::size_t first, Time delta) {
    const auto& clips = *track.clips;
    if (delta.num == 0 || first >= clips.size()) return;
    std::vector<Shared<Clip>> moved(clips.begin(), clips.end());
    for (std::size_t i = first; i < moved.size(); ++i) {
        Clip c = *moved[i];
        c.start = c.start + delta;
        moved[i] = share(std::move(c));
    }
    set_clips_sorted(track, std::move(moved));
}

void shift_transitions_from(Track& track, Time t, Time delta) {
    const auto later = [&](const Shared<Transition>& tr) { return !(tr->at < t); };
    if (delta.num == 0 || std::none_of(track.transitions->begin(), track.transitions->end(), later))
        return;
    for (auto& tr : make_mut(track.transitions))
        if (later(tr)) make_mut(tr).at = tr->at + delta;
}

void shift_from(Track& track, Time t, Time delta) {
    if (delta.num == 0) return;
    const auto& clips = *track.clips;
    const auto from = std::partition_point(clips.begin(), clips.end(),
                                           [&](const Shared<Clip>& c) { return c->start < t; });
    shift_clips_from_index(track, static_cast<std::size_t>(from - clips.begin()), delta);
    shift_transitions_from(track, t, delta);
}

bool can_shift_from(const std::vector<Shared<Clip>>& clips, Time t, Time delta) {
    if (!(delta < Time{})) return true;
    std::optional<Time> earliest;
    std::optional<Time> latest_end;
    for (const auto& c : clips) {
        if (!(c->start < t)) {
            if (!earliest || c->start < *earliest) earliest = c->start;
        } else if (!latest_end || *latest_end < c->end()) {
            latest_end = c->end();
        }
    }
    if (!earliest) return true;
    const Time moved = *earliest + delta;
    if (moved < Time{}) return false;
    return !latest_end || !(moved < *latest_end);
}

}  // namespace doc::edit
