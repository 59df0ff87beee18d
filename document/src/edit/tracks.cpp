/*
 * Adds a new track at the end of the sequence's video or audio list, with an id from the project's
 * counter.
 */
#include "document/edit/tracks.hpp"

#include "document/edit/project_access.hpp"

namespace document::edit {

TrackId append_track(Sequence& sequence, IdCounter& counter, TrackKind kind, std::string name) {
    const TrackId id = fresh_id(counter);
    TrackList& list = kind == TrackKind::Video ? sequence.video_tracks : sequence.audio_tracks;
    make_mut(list).push_back(share(Track::create(id, kind, std::move(name))));
    return id;
}

IdResult add_track(Project& project, TrackKind kind, std::string name) {
    Sequence* sequence = active_sequence_mut(project);
    // Returns before an id is drawn, so a failed call uses none up.
    if (!sequence) return std::unexpected(EditError::Nothing);
    return append_track(*sequence, project.timeline.next_id, kind, std::move(name));
}

}  // namespace document::edit
