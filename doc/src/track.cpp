/*
 * Places and finds clips on a track by bisecting a list kept in start order without overlaps.
 * Insertion checks the free range first and keeps that order, which the lookups depend on.
 */
#include "doc/track.hpp"

namespace doc {

using base::Time;
using base::TimeRange;

namespace {

// The number of clips whose start is at or before t.
std::size_t position_after(const std::vector<Shared<Clip>>& clips, Time t) {
    // Bisects for the first start after t: starts 0, 5, 5, 9 with t = 5 give 3.
    std::size_t lo = 0;
    std::size_t hi = clips.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (t < clips[mid]->start)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Ends are exclusive, so a clip ending at 5 leaves a range starting at 5 free.
bool overlaps(const Clip& clip, TimeRange range) {
    return clip.start < range.end() && range.start < clip.end();
}

}  // namespace

bool Track::is_free(TimeRange range) const {
    const auto& list = *clips;
    if (list.empty()) return true;
    // Only the two neighbours can decide: earlier clips end before the left one starts, later ones
    // start after the right one.
    const std::size_t p = position_after(list, range.start);
    if (p > 0 && overlaps(*list[p - 1], range)) return false;
    return p == list.size() || !overlaps(*list[p], range);
}

std::expected<void, base::MediaError> Track::insert_clip(Clip clip) {
    if (!is_free(TimeRange{clip.start, clip.duration}))
        return std::unexpected(
            base::MediaError::invalid("the clip would overlap another clip on the track"));
    const std::size_t p = position_after(*clips, clip.start);
    auto& list = make_mut(clips);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(p), share(std::move(clip)));
    return {};
}

const Clip* Track::clip_at(Time t) const {
    const auto& list = *clips;
    const std::size_t p = position_after(list, t);
    if (p == 0) return nullptr;
    const Clip& c = *list[p - 1];
    // In a gap the clip before has already ended; where two clips touch, the later one is found.
    return t < c.end() ? &c : nullptr;
}

Time Track::end() const {
    return clips_end(*clips);
}

Time clips_end(const std::vector<Shared<Clip>>& clips) {
    // Needs no order; an empty list gives the default Time.
    Time latest;
    for (const auto& c : clips)
        if (const Time e = c->end(); latest < e) latest = e;
    return latest;
}

std::vector<Time> edit_points(const std::vector<Shared<Clip>>& clips) {
    std::vector<Time> points;
    points.reserve(clips.size() * 2);
    // Touching clips repeat their shared edge: 0-5 and 5-9 give 0, 5, 5, 9.
    for (const auto& c : clips) {
        points.push_back(c->start);
        points.push_back(c->end());
    }
    return points;
}

bool Track::eq(const Track& o) const {
    return id == o.id && kind == o.kind && name == o.name && shared_list_eq(clips, o.clips) &&
           shared_list_eq(transitions, o.transitions) && locked == o.locked && muted == o.muted &&
           solo == o.solo && volume_db == o.volume_db && pan == o.pan && role == o.role &&
           base::json_object_eq(extras, o.extras);
}

}  // namespace doc
