/*
 * Finds, adds and compares the clips of a track. Placement relies on the clips being ordered by
 * start and free of overlaps: a search by time gives a position, and only the neighbours of that
 * position need a look. insert_clip keeps both properties, which is_free and clip_at then depend
 * on.
 */
#include "document/track.hpp"

namespace document {

using base::Time;
using base::TimeRange;

namespace {

// Ends are exclusive, so a clip over 0-5 and a range over 5-8 touch without overlapping: 5 < 5 is
// false.
bool overlaps(ClipRef clip, TimeRange range) {
    return clip.start() < range.end() && range.start < clip.end();
}

// Whether the range is free of the clips around position p, where a clip starting at the
// range's start would go.
bool free_around(const ClipList& clips, std::size_t p, TimeRange range) {
    // Position 0 has no clip before it, and a position equal to the size has none after it, so
    // each side is tested before it is indexed.
    if (p > 0 && overlaps(clips[p - 1], range)) return false;
    return p == clips.size() || !overlaps(clips[p], range);
}

}  // namespace

Track Track::create(uint64_t id, TrackKind kind, std::string name) {
    Track t;
    t.id = id;
    t.kind = kind;
    t.name = std::move(name);
    return t;
}

bool Track::is_free(TimeRange range) const {
    return free_around(clips, clips.first_after(range.start), range);
}

std::expected<void, base::MediaError> Track::insert_clip(Clip clip) {
    const std::size_t p = clips.first_after(clip.start);
    // The check comes before the clip is moved into the list, so a refused clip leaves the track
    // unchanged.
    if (!free_around(clips, p, TimeRange{clip.start, clip.duration}))
        return std::unexpected(
            base::MediaError::invalid("the clip would overlap another clip on the track"));
    clips.insert(p, share(std::move(clip)));
    return {};
}

std::optional<ClipRef> Track::clip_at(Time t) const {
    const std::size_t p = clips.first_after(t);
    // The candidate is the last clip that starts at or before t. There is none when t lies before
    // the first clip.
    if (p == 0) return std::nullopt;
    const ClipRef c = clips[p - 1];
    // In a gap the candidate has already ended. For clips over 0-5 and 8-9, time 5 gives nothing.
    if (!(t < c.end())) return std::nullopt;
    return c;
}

Time Track::end() const {
    return clips_end(clips);
}

Time clips_end(const ClipList& clips) {
    return clips.latest_end();
}

// Gives two times per clip in clip order, without removing repeats: clips over 0-5 and 5-8 give 0,
// 5, 5, 8.
std::vector<Time> edit_points(const ClipList& clips) {
    std::vector<Time> points;
    points.reserve(clips.size() * 2);
    for (const ClipRef c : clips) {
        points.push_back(c.start());
        points.push_back(c.end());
    }
    return points;
}

// Compares contents, extras included. A member added to Track must be added here, or tracks that
// differ only in it would count as equal.
bool Track::eq(const Track& o) const {
    return id == o.id && kind == o.kind && name == o.name && clips.eq(o.clips) &&
           shared_list_eq(transitions, o.transitions) && locked == o.locked && muted == o.muted &&
           solo == o.solo && volume_db == o.volume_db && pan == o.pan && role == o.role &&
           base::json_object_eq(extras, o.extras);
}

}  // namespace document
