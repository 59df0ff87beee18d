#pragma once
// Sequences for the edit operation tests: tracks V1, V2 (2, 3) and A1, A2 (4, 5) at 30 frames a
// second, clips added by track and span, and the spans read back.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/edit/edit_error.hpp"
#include "document/project.hpp"
#include "document/sequence.hpp"

namespace document::edit::testing {

inline base::Time sec(int64_t num, int64_t den = 1) {
    return base::Time::normalize(num, den);
}

inline Sequence four_tracks(FrameRate rate = {30, 1}) {
    Sequence s = Sequence::create(1, "Sequence", VideoFormat{1920, 1080, rate});
    const auto track = [](uint64_t id, const char* name, TrackKind kind) {
        return share(Track::create(id, kind, name));
    };
    s.video_tracks =
        share_list<Track>({track(2, "V1", TrackKind::Video), track(3, "V2", TrackKind::Video)});
    s.audio_tracks =
        share_list<Track>({track(4, "A1", TrackKind::Audio), track(5, "A2", TrackKind::Audio)});
    return s;
}

// Tracks by identifier 2..5 for writing.
inline Track& track(Sequence& s, TrackId id) {
    TrackList& list = id < 4 ? s.video_tracks : s.audio_tracks;
    return make_mut(make_mut(list)[id < 4 ? id - 2 : id - 4]);
}

inline const Track& track(const Sequence& s, TrackId id) {
    const TrackList& list = id < 4 ? s.video_tracks : s.audio_tracks;
    return *(*list)[id < 4 ? id - 2 : id - 4];
}

// The placed clip, for changing anything but its start.
inline ClipBody& add_clip(Sequence& s, TrackId on, ClipId id, base::Time start, base::Time duration,
                          std::optional<uint64_t> link = std::nullopt) {
    Clip c = Clip::create(id, MediaSource{100}, start, duration);
    c.link = link;
    Track& t = track(s, on);
    EXPECT_TRUE(t.insert_clip(c).has_value()) << "clip " << id;
    for (std::size_t i = 0; i < t.clips.size(); ++i)
        if (t.clips[i]->id == id) return t.clips.edit_body(i);
    throw std::logic_error("clip not placed");
}

inline void lock(Sequence& s, TrackId id) {
    track(s, id).locked = true;
}

inline void add_transition(Sequence& s, TrackId on, uint64_t id, base::Time at) {
    Transition t;
    t.id = id;
    t.at = at;
    t.duration = sec(1);
    make_mut(track(s, on).transitions).push_back(share(std::move(t)));
}

struct Span {
    ClipId id;
    base::Time start;
    base::Time end;
    friend bool operator==(const Span&, const Span&) = default;
    friend std::ostream& operator<<(std::ostream& o, const Span& s) {
        return o << "{" << s.id << ", " << base::format_time(s.start) << ", "
                 << base::format_time(s.end) << "}";
    }
};

inline std::vector<Span> spans(const Sequence& s, TrackId id) {
    std::vector<Span> out;
    for (const ClipRef c : track(s, id).clips) out.push_back({c->id, c.start(), c.end()});
    return out;
}

inline std::vector<base::Time> transition_times(const Sequence& s, TrackId id) {
    std::vector<base::Time> out;
    for (const auto& t : *track(s, id).transitions) out.push_back(t->at);
    return out;
}

// A copy of the clip, its start in sequence time.
inline Clip clip(const Sequence& s, ClipId id) {
    for (const TrackList* list : {&s.video_tracks, &s.audio_tracks})
        for (const auto& t : **list)
            for (const ClipRef c : t->clips)
                if (c->id == id) return c.clip();
    throw std::logic_error("no clip " + std::to_string(id));
}

// A project holding one sequence (id 1, in view) and a media item 100 of `length`.
inline Project project_with(Sequence s, base::Time length = sec(60), uint64_t next_id = 20) {
    Project p;
    p.active = s.id;
    ProjectTimeline& t = p.timeline;
    MediaItem item;
    item.id = 100;
    item.name = "shot.mov";
    item.kind = MediaKind::Video;
    item.duration = length;
    item.audio_channels = 2;
    t.media = share_list<MediaItem>({share(std::move(item))});
    t.sequences = share_list<Sequence>({share(std::move(s))});
    t.next_id = next_id;
    return p;
}

inline const Sequence& only_sequence(const Project& p) {
    return *p.timeline.sequences->front();
}

inline Sequence& only_sequence_mut(Project& p) {
    return make_mut(make_mut(p.timeline.sequences)[0]);
}

// The project, now with another sequence in view.
inline Project& viewing(Project& p, uint64_t active) {
    p.active = active;
    return p;
}

}  // namespace document::edit::testing
