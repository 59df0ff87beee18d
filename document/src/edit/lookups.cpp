/*
 * Answers questions about clips and tracks without changing them: which clips are linked, which
 * cut is nearest, which tracks are unlocked and how much room follows a clip. Most take the video
 * and audio lists separately and go through video first, which fixes the order of the results and
 * decides ties. Ids are turned into positions by the search in locate.
 */
#include "document/edit/lookups.hpp"

#include <algorithm>
#include <unordered_set>

#include "document/edit/locate.hpp"

namespace document::edit {

using base::Time;

namespace {

const ClipList& clips_of(const TrackList& video, const TrackList& audio, TrackPos pos) {
    return (*tracks_of(video, audio, pos.kind))[pos.index]->clips;
}

}  // namespace

std::optional<ClipRef> find_clip(const TrackList& video, const TrackList& audio, ClipId id) {
    const auto pos = find_clip_pos(video, audio, id);
    if (!pos) return std::nullopt;
    return clips_of(video, audio, pos->track)[pos->index];
}

// Returns the given ids in their order, including unknown ones, followed by the clips that share a
// link with them. If clips 4 and 9 have the same link, asking for 4 gives 4, 9. Linked clips on
// locked tracks are included, so locks must be checked afterwards.
std::vector<ClipId> with_linked_clips(const TrackList& video, const TrackList& audio,
                                      std::span<const ClipId> ids) {
    std::vector<uint64_t> groups;
    for (const auto& pos : find_clip_positions(video, audio, ids)) {
        if (!pos) continue;
        const ClipRef c = clips_of(video, audio, pos->track)[pos->index];
        if (c->link) groups.push_back(*c->link);
    }
    std::vector<ClipId> out(ids.begin(), ids.end());
    if (groups.empty()) return out;
    const IdSet links(groups);
    // Seeded with the given ids, so a clip already asked for isn't appended again when its own
    // link matches.
    std::unordered_set<ClipId> taken(ids.begin(), ids.end());
    for (const TrackList* list : {&video, &audio})
        for (const auto& track : **list)
            for (const std::size_t i : track->clips.indices_of(ClipList::Key::link, links.sorted()))
                if (const ClipId id = track->clips[i]->id; taken.insert(id).second)
                    out.push_back(id);
    return out;
}

// Looks at both ends of each clip on the unlocked tracks of one kind. An empty track list means
// that all of them take part.
std::optional<std::pair<TrackId, Time>> nearest_edit_point(const Sequence& sequence, Time t,
                                                           TrackKind kind,
                                                           std::span<const TrackId> tracks) {
    const Time reach{2, 1};
    std::optional<std::pair<TrackId, Time>> best;
    Time best_distance;
    const auto consider = [&](TrackId track, Time point) {
        Time distance = point - t;
        if (distance < Time{}) distance = -distance;
        // The reach of 2 seconds is inclusive, and a tie keeps the point met first: at t = 10,
        // edges at 9 and 11 are equally near and the earlier one in track and clip order stays. An
        // edge at 12 still counts, one at 13 doesn't.
        if (reach < distance || (best && !(distance < best_distance))) return;
        best = std::pair{track, point};
        best_distance = distance;
    };
    for (const auto& track : *tracks_of(sequence.video_tracks, sequence.audio_tracks, kind)) {
        if (track->locked) continue;
        if (!tracks.empty() && std::find(tracks.begin(), tracks.end(), track->id) == tracks.end())
            continue;
        for (const ClipRef c : track->clips) {
            consider(track->id, c.start());
            consider(track->id, c.end());
        }
    }
    return best;
}

// Checks just the ids given, without their linked clips; an unknown id fails with Nothing.
EditStatus check_clips_unlocked(const TrackList& video, const TrackList& audio,
                                std::span<const ClipId> ids) {
    return check_unlocked(video, audio, find_clip_positions(video, audio, ids));
}

namespace {

std::vector<TrackId> track_ids(const TrackList& video, const TrackList& audio, bool unlocked_only) {
    std::vector<TrackId> out;
    for (const TrackList* list : {&video, &audio})
        for (const auto& track : **list)
            if (!unlocked_only || !track->locked) out.push_back(track->id);
    return out;
}

}  // namespace

std::vector<TrackId> unlocked_track_ids(const TrackList& video, const TrackList& audio) {
    return track_ids(video, audio, true);
}

std::vector<TrackId> all_track_ids(const TrackList& video, const TrackList& audio) {
    return track_ids(video, audio, false);
}

// Without a track, clips of all tracks are considered, locked ones too. A clip that spans t is
// included, while one that ends exactly at t is not.
std::vector<ClipId> clips_ending_after(const TrackList& video, const TrackList& audio,
                                       std::optional<TrackId> track, Time t) {
    std::vector<ClipId> out;
    for (const TrackList* list : {&video, &audio})
        for (const auto& tr : **list) {
            if (track && tr->id != *track) continue;
            for (const ClipRef c : tr->clips)
                if (t < c.end()) out.push_back(c->id);
        }
    return out;
}

// Measures from t, not from the clip's end: if the next clip starts at 12, t = 10 gives 2, and a t
// past that start gives a negative room.
std::optional<Time> room_after_clip(const TrackList& video, const TrackList& audio, Time t,
                                    ClipId id) {
    const auto pos = find_clip_pos(video, audio, id);
    if (!pos) return std::nullopt;
    const ClipList& clips = clips_of(video, audio, pos->track);
    // The last clip on a track has no limit after it, and that gives the same empty result as an
    // unknown id.
    if (pos->index + 1 >= clips.size()) return std::nullopt;
    return clips[pos->index + 1].start() - t;
}

}  // namespace document::edit
