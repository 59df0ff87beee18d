/*
 * Builds a complete project in the constructor and then changes it in place. The helpers reach the
 * first sequence through sequence() and its tracks through track(), which call document::make_mut
 * at each shared level on the way down, since the lists and their elements are held as shared
 * values. Clips enter through add(), which clip() builds on, and build() returns the project as it
 * stands.
 */
#pragma once
// Projects for the AI tool tests: one sequence in view (id 1) with numbered video tracks V1..
// (ids from 2) and audio tracks A1.. after them, clips of a 600-second media item 100 placed by
// track id, and markers.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "document/project.hpp"
#include "document/sequence.hpp"

namespace vantor_app::ai::testing {

class ProjectBuilder {
  public:
    // The defaults give V1 to V3 the ids 2, 3 and 4, and A1 and A2 the ids 5 and 6. Audio ids
    // shift with the video count: with one video track, A1 is 3.
    explicit ProjectBuilder(document::FrameRate rate = {30, 1}, std::size_t video = 3,
                            std::size_t audio = 2) {
        document::Sequence s = document::Sequence::create(1, "Sequence",
                                                          document::VideoFormat{1920, 1080, rate});
        std::vector<document::Shared<document::Track>> v, a;
        for (std::size_t i = 0; i < video; ++i)
            v.push_back(document::share(document::Track::create(
                2 + i, document::TrackKind::Video, "V" + std::to_string(i + 1))));
        for (std::size_t i = 0; i < audio; ++i)
            a.push_back(document::share(document::Track::create(
                2 + video + i, document::TrackKind::Audio, "A" + std::to_string(i + 1))));
        s.video_tracks = document::share_list<document::Track>(std::move(v));
        s.audio_tracks = document::share_list<document::Track>(std::move(a));
        document::MediaItem item;
        item.id = 100;
        item.name = "shot.mov";
        item.kind = document::MediaKind::Video;
        item.duration = base::Time{600, 1};
        item.audio_channels = 2;
        project_.active = 1;
        project_.timeline.media = document::share_list<document::MediaItem>({document::share(std::move(item))});
        project_.timeline.sequences = document::share_list<document::Sequence>({document::share(std::move(s))});
        // Far above the ids given out here, which leaves the numbers between for those a test
        // picks by hand. add() takes its ids from the caller and does not advance this counter.
        project_.timeline.next_id = 100000;
    }

    // Stays the sequence made in the constructor even after add_sequence(), which appends behind
    // it.
    document::Sequence& sequence() {
        return document::make_mut(document::make_mut(project_.timeline.sequences)[0]);
    }

    // Searches the video tracks, then the audio tracks, of the first sequence only, so a track
    // that exists just in an added sequence ends in the throw.
    document::Track& track(uint64_t id) {
        document::Sequence& s = sequence();
        for (document::TrackList* list : {&s.video_tracks, &s.audio_tracks})
            for (std::size_t i = 0; i < (*list)->size(); ++i)
                if ((**list)[i]->id == id) return document::make_mut(document::make_mut(*list)[i]);
        throw std::logic_error("no track " + std::to_string(id));
    }

    // Places a clip of the media item on the track.
    document::Track& add(uint64_t track_id, uint64_t id, base::Time start, base::Time duration,
                         std::string name = "Clip", std::optional<uint64_t> link = {}) {
        document::Clip c = document::Clip::create(id, document::MediaSource{100}, start, duration);
        c.name = std::move(name);
        c.link = link;
        document::Track& t = track(track_id);
        // A refused clip fails the test but does not stop it, and the track is returned without
        // the clip.
        EXPECT_TRUE(t.insert_clip(c).has_value()) << "clip " << id;
        return t;
    }

    // The same, giving the placed clip's body for changing anything but its start.
    document::ClipBody& clip(uint64_t track_id, uint64_t id, base::Time start, base::Time duration,
                             std::string name = "Clip", std::optional<uint64_t> link = {}) {
        document::Track& t = add(track_id, id, start, duration, std::move(name), link);
        // Found by id, so the clip's place among its neighbours does not matter. If add() was
        // refused and no clip has this id, the loop finds nothing and the throw ends the test.
        for (std::size_t i = 0; i < t.clips.size(); ++i)
            if (t.clips[i]->id == id) return t.clips.edit_body(i);
        throw std::logic_error("clip not placed");
    }

    void marker(base::Time at, std::string name) {
        document::Sequence::add_marker(project_, at, std::move(name));
    }

    void lock(uint64_t track_id) { track(track_id).locked = true; }

    // Adds another sequence, with one video track of id `track_id`, after the first one.
    document::Sequence& add_sequence(uint64_t id, std::string name, uint64_t track_id) {
        // Takes the first sequence's video format, so both share its frame rate. The active
        // sequence stays 1.
        document::Sequence s = document::Sequence::create(id, std::move(name),
                                                          sequence().video);
        s.video_tracks = document::share_list<document::Track>({document::share(
            document::Track::create(track_id, document::TrackKind::Video, "V1"))});
        auto& list = document::make_mut(project_.timeline.sequences);
        list.push_back(document::share(std::move(s)));
        return document::make_mut(list.back());
    }

    document::Project build() const { return project_; }

  private:
    document::Project project_;
};

}  // namespace vantor_app::ai::testing
