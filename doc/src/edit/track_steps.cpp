#include "doc/edit/track_steps.hpp"

#include <algorithm>
#include <iterator>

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

// Puts the list in start order, where only the pairs of neighbours from index first - 1 to
// first + count may be out of order: sorted stably only when one of them is.
void keep_sorted_around(std::vector<Shared<Clip>>& list, std::size_t first, std::size_t count) {
    const std::size_t from = first == 0 ? 0 : first - 1;
    const std::size_t to = std::min(list.size(), first + count + 1);
    if (!std::is_sorted(list.begin() + std::ptrdiff_t(from), list.begin() + std::ptrdiff_t(to),
                        by_start))
        std::stable_sort(list.begin(), list.end(), by_start);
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
    auto& list = make_mut(track.clips);
    const auto at = list.begin() + std::ptrdiff_t(first);
    const std::size_t common = std::min(count, clips.size());
    std::move(clips.begin(), clips.begin() + std::ptrdiff_t(common), at);
    if (common < count)
        list.erase(at + std::ptrdiff_t(common), at + std::ptrdiff_t(count));
    else
        list.insert(at + std::ptrdiff_t(common),
                    std::make_move_iterator(clips.begin() + std::ptrdiff_t(common)),
                    std::make_move_iterator(clips.end()));
    keep_sorted_around(list, first, clips.size());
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
        replace_clips(track, std::size_t(first - clips.begin()), std::size_t(last - first),
                      std::move(kept));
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
    if (delta.num == 0 || first >= track.clips->size()) return;
    auto& list = make_mut(track.clips);
    for (std::size_t i = first; i < list.size(); ++i) {
        Clip& c = make_mut(list[i]);
        c.start = c.start + delta;
    }
    keep_sorted_around(list, first, 0);  // the moved clips keep their order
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
    // In start order without overlaps the ends ascend too: the first clip from `t` on starts
    // earliest, and the one before it ends latest of those before `t`.
    const auto from = std::partition_point(clips.begin(), clips.end(),
                                           [&](const Shared<Clip>& c) { return c->start < t; });
    if (from == clips.end()) return true;
    const Time moved = (*from)->start + delta;
    if (moved < Time{}) return false;
    return from == clips.begin() || !(moved < (*(from - 1))->end());
}

}  // namespace doc::edit
