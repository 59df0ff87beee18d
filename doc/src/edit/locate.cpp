/*
 * Finds tracks and clips by identifier and changes them inside shared, copy-on-write lists.
 * Lookups read through const references and copy nothing, while changes go through make_mut at
 * each level, from the track list down to the clip, so other holders of the same data keep what
 * they had. Positions are plain indices, so inserting or removing a clip makes later positions on
 * that track stale.
 */
#include "locate.hpp"

#include "doc/edit/project_access.hpp"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace doc::edit {

IdSet::IdSet(std::span<const uint64_t> ids) {
    // Fills just one of the two stores, by the number of ids given. Duplicates make no difference
    // to membership.
    if (ids.size() <= 8)
        small_.assign(ids.begin(), ids.end());
    else
        hashed_.insert(ids.begin(), ids.end());
}

Track& track_mut(Sequence& s, TrackPos p) {
    TrackList& list = p.kind == TrackKind::Video ? s.video_tracks : s.audio_tracks;
    // The list is taken for changing before the track in it. The index is not checked, so the
    // position must come from this same sequence.
    return make_mut(make_mut(list)[p.index]);
}

void replace_with_pieces(Sequence& s, ClipPos p, std::pair<Clip, Clip> pieces) {
    auto& list = make_mut(track_mut(s, p.track).clips);
    // The first piece takes the old slot and the second goes right after it, so pieces given in
    // time order keep the track sorted by start. A clip at 3 becomes pieces at 3 and 4, and the
    // old 4 moves to 5.
    list[p.index] = share(std::move(pieces.first));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(p.index) + 1,
                share(std::move(pieces.second)));
}

void relink_pieces_at(Sequence& s, IdCounter& counter,
                      std::span<const std::optional<ClipPos>> pieces) {
    // Maps old link to new. Pieces that shared link 7 all get the same fresh number, so they stay
    // linked to one another but no longer to clips still on 7.
    std::unordered_map<uint64_t, uint64_t> new_links;
    for (const auto& pos : pieces) {
        if (!pos) continue;
        const Clip& piece = clip_at(s, *pos);
        if (!piece.link) continue;
        auto [entry, made] = new_links.try_emplace(*piece.link, 0);
        // Only the first piece of a link draws an identifier, so the counter advances once per
        // distinct link.
        if (made) entry->second = fresh_id(counter);
        make_mut(make_mut(track_mut(s, pos->track).clips)[pos->index]).link = entry->second;
    }
}

// The result has one flag per track in the order of track_positions, video before audio. Listed
// clips on locked tracks stay, and their flag is false.
std::vector<bool> remove_listed_clips(Sequence& s, const IdSet& set) {
    const auto listed = [&](const Shared<Clip>& c) { return set.contains(c->id); };
    const auto positions = track_positions(s);
    std::vector<bool> changed(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // Searches through the const track first, so a track with nothing to remove is never
        // copied.
        const Track& track = track_at(s, positions[i]);
        if (track.locked) continue;
        const auto& clips = *track.clips;
        const auto first = std::find_if(clips.begin(), clips.end(), listed);
        if (first == clips.end()) continue;
        Track& changing = track_mut(s, positions[i]);
        // With a single holder make_mut edits in place, so the offset of first still fits the
        // list. If track_mut had to copy the track, both copies hold the clip list and the count
        // is at least 2.
        if (changing.clips.use_count() == 1) {
            auto& list = make_mut(changing.clips);
            list.erase(std::remove_if(list.begin() + (first - clips.begin()), list.end(), listed),
                       list.end());
        } else {
            // The kept clips are copied in one pass rather than copying all and then removing.
            std::vector<Shared<Clip>> kept;
            // At least one clip goes, so this is always enough room.
            kept.reserve(clips.size() - 1);
            kept.insert(kept.end(), clips.begin(), first);
            std::copy_if(first + 1, clips.end(), std::back_inserter(kept),
                         [&](const Shared<Clip>& c) { return !listed(c); });
            changing.clips = share(std::move(kept));
        }
        changed[i] = true;
    }
    return changed;
}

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

std::vector<std::optional<ClipPos>> find_clip_positions(const TrackList& video,
                                                        const TrackList& audio,
                                                        std::span<const ClipId> ids) {
    const IdSet wanted(ids);
    std::unordered_map<ClipId, ClipPos> found;
    // Counts distinct ids so the search can stop early: for 5, 5, 9 the map never holds more than
    // 2 entries, and a comparison with 3 would scan every track.
    const std::size_t distinct = std::unordered_set<ClipId>(ids.begin(), ids.end()).size();
    for (const TrackKind kind : {TrackKind::Video, TrackKind::Audio}) {
        const auto& tracks = *tracks_of(video, audio, kind);
        for (std::size_t t = 0; t < tracks.size() && found.size() < distinct; ++t) {
            const auto& clips = *tracks[t]->clips;
            for (std::size_t c = 0; c < clips.size() && found.size() < distinct; ++c)
                if (wanted.contains(clips[c]->id))
                    found.try_emplace(clips[c]->id, ClipPos{{kind, t}, c});
        }
    }
    // One entry per requested id, in the order asked: repeated ids get the same position and
    // unknown ones stay empty.
    std::vector<std::optional<ClipPos>> out(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (const auto it = found.find(ids[i]); it != found.end()) out[i] = it->second;
    return out;
}

EditStatus check_unlocked(const TrackList& video, const TrackList& audio,
                          const std::vector<std::optional<ClipPos>>& positions) {
    // The first bad position decides the error, so a missing clip listed before a locked one gives
    // Nothing.
    for (const auto& pos : positions) {
        if (!pos) return std::unexpected(EditError::Nothing);
        if ((*tracks_of(video, audio, pos->track.kind))[pos->track.index]->locked)
            return std::unexpected(EditError::Locked);
    }
    return {};
}

std::optional<std::size_t> clip_index_around(const std::vector<Shared<Clip>>& clips, base::Time t) {
    // Needs the clips sorted by start. Finds the first one starting after t, so the only candidate
    // is the one before it.
    const auto after = std::partition_point(clips.begin(), clips.end(),
                                            [&](const Shared<Clip>& c) { return !(t < c->start); });
    if (after == clips.begin()) return std::nullopt;
    const Clip& c = **(after - 1);
    // Both ends are excluded: a clip from 2 to 5 is found for 3, but not for 2 or 5, where there
    // is nothing to split.
    if (!(c.start < t && t < c.end())) return std::nullopt;
    return static_cast<std::size_t>(after - 1 - clips.begin());
}

std::expected<ClipInView, EditError> find_unlocked_clip_in_view(const Project& project, ClipId id) {
    const auto index = active_index(project);
    if (!index) return std::unexpected(EditError::Nothing);
    const Sequence& current = *(*project.timeline.sequences)[*index];
    const auto pos = find_clip_pos(current.video_tracks, current.audio_tracks, id);
    if (!pos) return std::unexpected(EditError::Nothing);
    if (track_at(current, pos->track).locked) return std::unexpected(EditError::Locked);
    // Points into the project's own sequence, so it must not be used after that sequence is
    // replaced.
    return ClipInView{&current, *pos};
}

}  // namespace doc::edit
