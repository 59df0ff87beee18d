/*
 * Finds clips and tracks by id and gives write access to them, as groundwork for the other edits.
 * Lookups return positions, a track kind with an index plus the clip's index, rather than
 * references. Such a position holds only until clips or tracks before it are added or removed, so
 * callers look up first, check locks, and change afterwards.
 */
#include "document/edit/locate.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "document/edit/project_access.hpp"

namespace document::edit {

// Sorted and without duplicates, which is the form the id searches in the clip lists are given.
IdSet::IdSet(std::span<const uint64_t> ids) : sorted_(ids.begin(), ids.end()) {
    std::sort(sorted_.begin(), sorted_.end());
    sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
}

// The track list and the track in it are both shared, so each goes through make_mut before it is
// written.
Track& track_mut(Sequence& s, TrackPos p) {
    TrackList& list = p.kind == TrackKind::Video ? s.video_tracks : s.audio_tracks;
    return make_mut(make_mut(list)[p.index]);
}

// The first piece takes the old clip's index and the second the one after it, so positions of
// later clips on this track move up by one.
void replace_with_pieces(Sequence& s, ClipPos p, std::pair<Clip, Clip> pieces) {
    track_mut(s, p.track)
        .clips.replace(p.index, 1,
                       {share(std::move(pieces.first)), share(std::move(pieces.second))});
}

// Gives the pieces new links while keeping them grouped as before. Pieces with the old links 7, 7
// and 9 draw two ids: the first two share one and the third gets the other. Missing positions and
// pieces without a link are skipped.
void relink_pieces_at(Sequence& s, IdCounter& counter,
                      std::span<const std::optional<ClipPos>> pieces) {
    std::unordered_map<uint64_t, uint64_t> new_links;
    for (const auto& pos : pieces) {
        if (!pos) continue;
        const ClipRef piece = clip_at(s, *pos);
        if (!piece->link) continue;
        // The 0 only holds the place; an id is drawn just when this old link is met for the first
        // time.
        auto [entry, made] = new_links.try_emplace(*piece->link, 0);
        if (made) entry->second = fresh_id(counter);
        track_mut(s, pos->track).clips.edit_body(pos->index).link = entry->second;
    }
}

// The flags follow the order of track_positions. Clips on locked tracks stay where they are, and
// their track is reported as unchanged.
std::vector<bool> remove_listed_clips(Sequence& s, const IdSet& set) {
    const auto positions = track_positions(s);
    std::vector<bool> changed(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const Track& track = track_at(s, positions[i]);
        if (track.locked) continue;
        const std::vector<std::size_t> indices =
            track.clips.indices_of(ClipList::Key::id, set.sorted());
        if (indices.empty()) continue;
        track_mut(s, positions[i]).clips.remove_at(indices);
        changed[i] = true;
    }
    return changed;
}

// Video tracks come first, then audio tracks, so audio track i is at the number of video tracks
// plus i. move_clips computes its indices from this order.
std::vector<TrackPos> track_positions(const Sequence& s) {
    std::vector<TrackPos> out;
    out.reserve(s.video_tracks->size() + s.audio_tracks->size());
    for (std::size_t i = 0; i < s.video_tracks->size(); ++i) out.push_back({TrackKind::Video, i});
    for (std::size_t i = 0; i < s.audio_tracks->size(); ++i) out.push_back({TrackKind::Audio, i});
    return out;
}

std::optional<TrackPos> find_track(const Sequence& s, TrackId id) {
    for (const TrackPos p : track_positions(s))
        if (track_at(s, p).id == id) return p;
    return std::nullopt;
}

std::optional<ClipPos> find_clip_pos(const TrackList& video, const TrackList& audio, ClipId id) {
    return find_clip_positions(video, audio, std::span<const ClipId>(&id, 1)).front();
}

// Gives one entry per id in the order asked, with duplicates getting the same position and unknown
// ids an empty one.
std::vector<std::optional<ClipPos>> find_clip_positions(const TrackList& video,
                                                        const TrackList& audio,
                                                        std::span<const ClipId> ids) {
    const IdSet wanted(ids);
    std::vector<ClipId> missing(wanted.sorted().begin(), wanted.sorted().end());
    std::unordered_map<ClipId, ClipPos> found;
    for (const TrackKind kind : {TrackKind::Video, TrackKind::Audio}) {
        const auto& tracks = *tracks_of(video, audio, kind);
        for (std::size_t t = 0; t < tracks.size() && !missing.empty(); ++t) {
            const ClipList& clips = tracks[t]->clips;
            const std::vector<std::size_t> held = clips.indices_of(ClipList::Key::id, missing);
            if (held.empty()) continue;
            for (const std::size_t c : held) found.try_emplace(clips[c]->id, ClipPos{{kind, t}, c});
            // Ids already found leave the search, which ends early once none are missing; erasing
            // keeps the rest sorted.
            std::erase_if(missing, [&](ClipId id) { return found.contains(id); });
        }
    }
    std::vector<std::optional<ClipPos>> out(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (const auto it = found.find(ids[i]); it != found.end()) out[i] = it->second;
    return out;
}

EditStatus check_unlocked(const TrackList& video, const TrackList& audio,
                          const std::vector<std::optional<ClipPos>>& positions) {
    // The first entry that fails decides the error, and an id that was not found counts as Nothing
    // rather than being skipped.
    for (const auto& pos : positions) {
        if (!pos) return std::unexpected(EditError::Nothing);
        if ((*tracks_of(video, audio, pos->track.kind))[pos->track.index]->locked)
            return std::unexpected(EditError::Locked);
    }
    return {};
}

std::optional<std::size_t> clip_index_around(const ClipList& clips, base::Time t) {
    const std::size_t after = clips.first_after(t);
    if (after == 0) return std::nullopt;
    const ClipRef c = clips[after - 1];
    // Both ends are excluded: for a clip from 2 to 5, t = 3 finds it but t = 2 and t = 5 do not,
    // so a split there never makes an empty piece.
    if (!(c.start() < t && t < c.end())) return std::nullopt;
    return after - 1;
}

std::expected<ClipInView, EditError> find_unlocked_clip_in_view(const Project& project, ClipId id) {
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const Sequence& current = *(*project.timeline.sequences)[*index];
    const auto pos = find_clip_pos(current.video_tracks, current.audio_tracks, id);
    if (!pos) return std::unexpected(EditError::Nothing);
    if (track_at(current, pos->track).locked) return std::unexpected(EditError::Locked);
    // The pointer refers into the given project and must not be kept beyond it.
    return ClipInView{&current, *pos};
}

}  // namespace document::edit
