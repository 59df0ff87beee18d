#pragma once
// Projects built in memory for the tests.

#include <cstdint>
#include <optional>
#include <string>

#include "base/json_write.hpp"
#include "document/project.hpp"
#include "document/project_json.hpp"

namespace document::testing {

inline VideoFormat hd() {
    VideoFormat f;
    f.width = 1920;
    f.height = 1080;
    f.rate = FrameRate{25, 1};
    return f;
}

// A project made by with_sequence: sequence 1 with the tracks 2 to 5.
inline Project new_project() {
    return Project::with_sequence("Main", hd());
}

// The track of the active sequence at `index`, video tracks first, taken for changing.
inline Track& track_mut(Project& p, std::size_t sequence, std::size_t index) {
    Sequence& s = make_mut(make_mut(p.timeline.sequences)[sequence]);
    const std::size_t videos = s.video_tracks->size();
    auto& list = index < videos ? make_mut(s.video_tracks) : make_mut(s.audio_tracks);
    return make_mut(list[index < videos ? index : index - videos]);
}

// Appends a one-second adjustment clip with a fresh id, at `start` or else at the track's last
// clip end; the clip for changing anything but its start.
inline ClipBody& add_clip(Project& p, Track& track, ClipSource source = AdjustmentSource{},
                          std::optional<base::Time> start = std::nullopt) {
    ClipList& clips = track.clips;
    const base::Time at = start ? *start : clips.empty() ? base::Time{} : clips.back().end();
    clips.insert(clips.size(), share(Clip::create(++p.timeline.next_id, std::move(source), at,
                                                  base::Time{1, 1})));
    return clips.edit_body(clips.size() - 1);
}

inline base::JsonValue document_of(const Project& p) {
    auto v = write_project_value(p);
    return v ? *v : base::JsonValue();
}

// The project written and read back.
inline std::expected<Project, DocumentError> reread(const Project& p) {
    return read_project(document_of(p));
}

}  // namespace document::testing
