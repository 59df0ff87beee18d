// New projects, their default sequence and tracks, markers, and project equality.

#include "document/project.hpp"

#include <algorithm>

namespace document {

namespace {

// The role is set while the track is still a plain local value, before it is shared.
Shared<Track> default_track(uint64_t id, TrackKind kind, std::string name, TrackRole role) {
    Track t = Track::create(id, kind, std::move(name));
    t.role = role;
    return share(std::move(t));
}

}  // namespace

Sequence Sequence::with_default_tracks(uint64_t id, uint64_t& counter, std::string name,
                                       VideoFormat video) {
    Sequence s = create(id, std::move(name), video);
    auto& v = make_mut(s.video_tracks);
    // Ids follow the order of the pushes: from a counter of 1, V1, V2, A1 and A2 get 2, 3, 4 and
    // 5. The counter is left at 5, the last id used.
    v.push_back(default_track(++counter, TrackKind::Video, "V1", TrackRole::None));
    v.push_back(default_track(++counter, TrackKind::Video, "V2", TrackRole::None));
    auto& a = make_mut(s.audio_tracks);
    a.push_back(default_track(++counter, TrackKind::Audio, "A1", TrackRole::Dialogue));
    a.push_back(default_track(++counter, TrackKind::Audio, "A2", TrackRole::Music));
    return s;
}

std::optional<uint64_t> Sequence::add_marker(Project& project, base::Time time, std::string name) {
    auto& timeline = project.timeline;
    const auto& list = *timeline.sequences;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const auto& s) { return s->id == project.active; });
    // Leaves before anything is changed, so a project whose active sequence is not in the list
    // uses up no id.
    if (found == list.end()) return std::nullopt;
    // The position is kept as an index, because found points into the list as it was before
    // make_mut.
    const auto index = std::size_t(found - list.begin());
    Sequence& sequence = make_mut(make_mut(timeline.sequences)[index]);
    auto& markers = make_mut(sequence.markers);
    // Finds the first marker later than the new one, which so goes in behind those at the same
    // time: among 1, 2, 2 and 5, a marker at 2 lands at index 3.
    const auto at =
        std::find_if(markers.begin(), markers.end(), [&](const auto& m) { return time < m->time; });
    Marker marker;
    marker.id = ++timeline.next_id;
    marker.time = time;
    marker.name = std::move(name);
    markers.insert(at, share(std::move(marker)));
    return timeline.next_id;
}

Project Project::with_sequence(std::string name, VideoFormat video) {
    Project p;
    p.timeline.next_id = 1;
    // Copied before the call below, which moves next_id on through a reference while the sequence
    // keeps id 1.
    const uint64_t id = p.timeline.next_id;
    auto sequence = Sequence::with_default_tracks(id, p.timeline.next_id, std::move(name), video);
    make_mut(p.timeline.sequences).push_back(share(std::move(sequence)));
    p.active = id;
    return p;
}

bool operator==(const Project& a, const Project& b) {
    return a.timeline.eq(b.timeline) && a.active == b.active && a.bins == b.bins &&
           base::json_object_eq(a.extras, b.extras);
}

}  // namespace document
