/*
 * Copies clips out of a sequence's tracks and pastes them into the active sequence at a given
 * time. A copied entry keeps its track's index and kind, with a start relative to the earliest
 * copied clip. Pasting gives clips, link groups and effects new identifiers from a local counter,
 * then places everything in one overwrite. The project's counter moves on only if that succeeds.
 */
#include "document/edit/clipboard.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "document/edit/locate.hpp"
#include "document/edit/placing.hpp"
#include "document/edit/project_access.hpp"
#include "document/edit/tracks.hpp"

namespace document::edit {

using base::Time;

std::vector<ClipboardEntry> copy_clips(const TrackList& video, const TrackList& audio,
                                       std::span<const ClipId> ids) {
    std::vector<ClipboardEntry> entries;
    for (const auto& pos : find_clip_positions(video, audio, ids)) {
        // Identifiers that are not found are left out, so the result can be shorter than the
        // request or empty.
        if (!pos) continue;
        const Track& track = *(*tracks_of(video, audio, pos->track.kind))[pos->track.index];
        entries.push_back({pos->track.index, pos->track.kind == TrackKind::Audio,
                           track.clips[pos->index].clip()});
    }
    if (entries.empty()) return entries;
    // Held by value, because the loop below rewrites the starts it came from. Starts of 12 s and
    // 15 s become 0 s and 3 s, and a paste at 40 s puts them at 40 s and 43 s.
    const Time earliest =
        std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.clip.start < b.clip.start;
        })->clip.start;
    for (ClipboardEntry& entry : entries) entry.clip.start = entry.clip.start - earliest;
    return entries;
}

namespace {

// The track at `index` of the entry's list, adding tracks until the list is long enough.
TrackId target_track(Sequence& sequence, IdCounter& counter, const ClipboardEntry& entry) {
    const TrackKind kind = entry.audio ? TrackKind::Audio : TrackKind::Video;
    // A reference, so the loop sees the list grow with each added track; a copy would keep its old
    // length and the loop would not end. An entry for index 2 in a list of one track adds "V2" and
    // "V3".
    const TrackList& list = entry.audio ? sequence.audio_tracks : sequence.video_tracks;
    while (list->size() <= entry.track_index)
        append_track(sequence, counter, kind,
                     (entry.audio ? "A" : "V") + std::to_string(list->size() + 1));
    return (*list)[entry.track_index]->id;
}

}  // namespace

IdsResult paste_clips(Project& project, std::span<const ClipboardEntry> entries, Time t) {
    if (entries.empty()) return std::unexpected(EditError::Nothing);
    Sequence* sequence = active_sequence_mut(project);
    if (!sequence) return std::unexpected(EditError::Nothing);
    IdCounter counter = project.timeline.next_id;
    std::unordered_map<uint64_t, uint64_t> new_links;
    std::vector<Placement> placements;
    placements.reserve(entries.size());
    for (const ClipboardEntry& entry : entries) {
        const TrackId track = target_track(*sequence, counter, entry);
        Clip copy = entry.clip;
        copy.id = fresh_id(counter);
        copy.start = entry.clip.start + t;
        if (copy.link) {
            // The first clip of a group draws the new link and later ones reuse it, so pasted
            // clips are linked to each other but not to the originals.
            auto [link, made] = new_links.try_emplace(*copy.link, 0);
            if (made) link->second = fresh_id(counter);
            copy.link = link->second;
        }
        // An empty list is left shared, since make_mut could copy it for nothing.
        if (!copy.effects->empty())
            for (Effect& effect : make_mut(copy.effects)) effect.id = fresh_id(counter);
        placements.push_back({std::move(copy), track});
    }
    auto placed = overwrite_clips(*sequence, counter, placements);
    if (placed) project.timeline.next_id = counter;
    return placed;
}

}  // namespace document::edit
