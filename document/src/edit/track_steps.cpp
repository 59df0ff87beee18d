#include "document/edit/track_steps.hpp"

#include <algorithm>
#include <iterator>

#include "document/edit/clip_steps.hpp"

namespace document::edit {

using base::Time;
using base::TimeRange;

namespace {

bool by_start(const Shared<Clip>& a, const Shared<Clip>& b) {
    return a->start < b->start;
}

bool starts_in_order(ClipRef a, ClipRef b) {
    return !(b.start() < a.start());
}

// The clip starts and ends of the track, sorted, for bisection.
std::vector<Time> sorted_edges(const Track& track) {
    std::vector<Time> edges = edit_points(track.clips);
    sort_times(edges);
    return edges;
}

bool on_edge(const std::vector<Time>& edges, Time at) {
    return std::binary_search(edges.begin(), edges.end(), at);
}

// Puts the list in start order, where only the pairs of neighbours from index first - 1 to
// first + count may be out of order: sorted stably only when one of them is.
void keep_sorted_around(ClipList& list, std::size_t first, std::size_t count) {
    const std::size_t from = first == 0 ? 0 : first - 1;
    const std::size_t to = std::min(list.size(), first + count + 1);
    for (std::size_t i = from; i + 1 < to; ++i) {
        if (starts_in_order(list[i], list[i + 1])) continue;
        std::vector<Shared<Clip>> clips = list.placed_clips();
        std::stable_sort(clips.begin(), clips.end(), by_start);
        list = ClipList(std::move(clips));
        return;
    }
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

void replace_clips(Track& track, std::size_t first, std::size_t count,
                   std::vector<Shared<Clip>> clips) {
    const std::size_t added = clips.size();
    track.clips.replace(first, count, std::move(clips));
    keep_sorted_around(track.clips, first, added);
}

void set_clips_sorted(Track& track, std::vector<Shared<Clip>> clips) {
    if (!std::is_sorted(clips.begin(), clips.end(), by_start))
        std::stable_sort(clips.begin(), clips.end(), by_start);
    track.clips = ClipList(std::move(clips));
}

void clear_range(Track& track, TimeRange range, IdCounter& counter) {
    const ClipList& clips = track.clips;
    const Time range_end = range.end();
    // Ends ascend with the starts on a track whose clips do not overlap, so the clips that
    // overlap the range lie together.
    const auto first = std::partition_point(clips.begin(), clips.end(),
                                            [&](ClipRef c) { return !(range.start < c.end()); });
    const auto last =
        std::partition_point(first, clips.end(), [&](ClipRef c) { return c.start() < range_end; });
    if (first != last) {
        std::vector<Shared<Clip>> kept;
        for (auto it = first; it != last; ++it) {
            const ClipRef ref = *it;
            if (!(ref.start() < range_end && range.start < ref.end())) {
                kept.push_back(ref.placed());  // a point clip that only touches the range
                continue;
            }
            const Clip clip = ref.clip();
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
        replace_clips(track, std::size_t(first - clips.begin()), std::size_t(last - first),
                      std::move(kept));
    }
    prune_transitions(track);
}

bool shifts_anything(const Track& track, Time t) {
    const ClipList& clips = track.clips;
    if (!clips.empty() && !(clips.back().start() < t)) return true;
    return std::any_of(track.transitions->begin(), track.transitions->end(),
                       [&](const Shared<Transition>& tr) { return !(tr->at < t); });
}

void shift_clips_from_index(Track& track, std::size_t first, Time delta) {
    track.clips.shift_from_index(first, delta);
    keep_sorted_around(track.clips, first, 0);  // the moved clips keep their order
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
    shift_clips_from_index(track, track.clips.first_from(t), delta);
    shift_transitions_from(track, t, delta);
}

bool can_shift_from(const ClipList& clips, Time t, Time delta) {
    if (!(delta < Time{})) return true;
    // In start order without overlaps the ends ascend too: the first clip from `t` on starts
    // earliest, and the one before it ends latest of those before `t`.
    const std::size_t from = clips.first_from(t);
    if (from == clips.size()) return true;
    const Time moved = clips[from].start() + delta;
    if (moved < Time{}) return false;
    return from == 0 || !(moved < clips[from - 1].end());
}

}  // namespace document::edit
