/*
 * Checks how a project is built, given markers, cloned, compared and edited. The project's larger
 * trees sit behind shared handles: a copy shares them, and a change made through make_mut or
 * track_mut copies the nodes on its path first. Several tests therefore keep a copy from before a
 * change and look at both afterwards. Ids for sequences, tracks and markers come from one counter
 * in the timeline.
 */
#include "document/project.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "project_fixture.hpp"

namespace document {
namespace {

using namespace document::testing;
using base::Time;

TEST(Project, WithSequenceNumbersTheSequenceAndItsDefaultTracks) {
    const Project p = new_project();
    ASSERT_EQ(p.timeline.sequences->size(), 1u);
    const Sequence& s = *p.timeline.sequences->front();
    EXPECT_EQ(s.id, 1u);
    EXPECT_EQ(p.active, 1u);
    // next_id holds the last id given out, not the next free one: the sequence took 1 and the four
    // tracks took 2 to 5, so the next object gets 6.
    EXPECT_EQ(p.timeline.next_id, 5u);
    EXPECT_TRUE(p.timeline.media->empty() && p.bins.empty() && p.extras.empty() &&
                p.timeline.extras.empty());
    struct Want {
        uint64_t id;
        const char* name;
        TrackKind kind;
        TrackRole role;
    };
    // Ids run through the video tracks first and then the audio tracks, which is also the order in
    // which the tracks are gathered below.
    const std::vector<Want> want = {{2, "V1", TrackKind::Video, TrackRole::None},
                                    {3, "V2", TrackKind::Video, TrackRole::None},
                                    {4, "A1", TrackKind::Audio, TrackRole::Dialogue},
                                    {5, "A2", TrackKind::Audio, TrackRole::Music}};
    std::vector<const Track*> tracks;
    for (const auto& t : *s.video_tracks) tracks.push_back(t.get());
    for (const auto& t : *s.audio_tracks) tracks.push_back(t.get());
    ASSERT_EQ(tracks.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(tracks[i]->id, want[i].id);
        EXPECT_EQ(tracks[i]->name, want[i].name);
        EXPECT_EQ(tracks[i]->kind, want[i].kind);
        EXPECT_EQ(tracks[i]->role, want[i].role);
        EXPECT_EQ(tracks[i]->volume_db, 0.0);
        EXPECT_FALSE(tracks[i]->locked || tracks[i]->muted || tracks[i]->solo);
    }
    EXPECT_EQ(s.audio.sample_rate, 48000u);
    EXPECT_EQ(s.video, hd());
}

TEST(Project, MarkersGoAfterEveryMarkerAtTheSameTimeWithFreshIds) {
    Project p = new_project();
    // This copy shares the marker list with p, so it would show the new markers if add_marker
    // changed the list in place.
    const Project before = p;
    EXPECT_EQ(Sequence::add_marker(p, Time{2, 1}, "a"), 6u);
    EXPECT_EQ(Sequence::add_marker(p, Time{2, 1}, "b"), 7u);
    EXPECT_EQ(Sequence::add_marker(p, Time{1, 1}, "first"), 8u);
    // 4/2 is the same time as 2/1, so "c" must go behind "a" and "b". Comparing the fractions as
    // written would miss that.
    EXPECT_EQ(Sequence::add_marker(p, Time{4, 2}, "c"), 9u);
    std::vector<std::string> names;
    for (const auto& m : *p.timeline.sequences->front()->markers) {
        names.push_back(m->name);
        EXPECT_EQ(m->duration, Time());
        EXPECT_TRUE(m->note.empty());
        EXPECT_FALSE(m->color);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "a", "b", "c"}));
    EXPECT_EQ(p.timeline.next_id, 9u);
    EXPECT_TRUE(before.timeline.sequences->front()->markers->empty());

    // No sequence has the id 42, so there is nowhere to put the marker. The failed call must not
    // use up an id either.
    p.active = 42;
    EXPECT_FALSE(Sequence::add_marker(p, Time{}, "lost"));
    EXPECT_EQ(p.timeline.next_id, 9u);
}

TEST(Project, CloneSharesTheTreesAndCopiesTheSmallParts) {
    Project p = new_project();
    // The bin takes id 6 by hand, so the counter is moved along to keep later ids unique.
    p.bins.push_back(Bin{6, "Shots", {}});
    p.timeline.next_id = 6;
    Project copy = clone_project(p);
    // These compare the handles, which shows that the clone did not duplicate what they hold. The
    // bins are copied by value, as the rename below proves.
    EXPECT_EQ(copy.timeline.sequences, p.timeline.sequences);
    EXPECT_EQ(copy.timeline.media, p.timeline.media);
    EXPECT_TRUE(copy == p);
    copy.bins[0].name = "Other";
    EXPECT_EQ(p.bins[0].name, "Shots");
    EXPECT_FALSE(copy == p);
}

TEST(Project, EqualityLooksAtEveryPart) {
    const Project base = new_project();
    // Each change touches one field at a different depth, down to a single track flag, so a field
    // left out of the comparison shows up under its own name. The lambdas capture nothing, which
    // lets them convert to plain function pointers.
    std::vector<std::pair<const char*, void (*)(Project&)>> changes = {
        {"next_id", [](Project& p) { ++p.timeline.next_id; }},
        {"active", [](Project& p) { p.active = 2; }},
        {"bins", [](Project& p) { p.bins.push_back(Bin{}); }},
        {"extras", [](Project& p) { p.extras.insert("x", base::JsonValue::number(1.0)); }},
        {"timeline extras",
         [](Project& p) { p.timeline.extras.insert("x", base::JsonValue::number(1.0)); }},
        {"sequence name",
         [](Project& p) { make_mut(make_mut(p.timeline.sequences)[0]).name = "Other"; }},
        {"track", [](Project& p) { track_mut(p, 0, 3).muted = true; }},
    };
    for (const auto& [what, change] : changes) {
        Project changed = clone_project(base);
        change(changed);
        EXPECT_FALSE(changed == base) << what;
    }
    // This project is built on its own, so it can equal the first by value without having been
    // cloned from it.
    Project rebuilt = new_project();
    EXPECT_TRUE(rebuilt == base);
}

// An edit copies only the path down to the clip it changes.
TEST(Project, EditingOneClipLeavesEveryOtherTrackShared) {
    Project p = new_project();
    // Every track gets three clips, so the edited clip has a neighbour on both sides and other
    // filled tracks to compare with.
    for (std::size_t t = 0; t < 4; ++t) {
        Track& track = track_mut(p, 0, t);
        for (int i = 0; i < 3; ++i) add_clip(p, track);
    }
    const Project before = p;
    Project edited = clone_project(before);
    // Index 1 is the second video track. Asking for it in writable form separates the sequence and
    // this track from `before`, while the other tracks stay shared.
    Track& track = track_mut(edited, 0, 1);
    track.clips.edit_body(1).name = "changed";

    const Sequence& old_s = *before.timeline.sequences->front();
    const Sequence& new_s = *edited.timeline.sequences->front();
    EXPECT_NE(&old_s, &new_s);
    EXPECT_EQ(old_s.audio_tracks, new_s.audio_tracks);
    EXPECT_EQ((*old_s.video_tracks)[0], (*new_s.video_tracks)[0]);
    EXPECT_NE((*old_s.video_tracks)[1], (*new_s.video_tracks)[1]);
    const ClipList& old_clips = (*old_s.video_tracks)[1]->clips;
    const ClipList& new_clips = (*new_s.video_tracks)[1]->clips;
    // Even inside the copied track, the clip list still refers to the old records for clips 0 and
    // 2. Clip 1 alone got a new one.
    EXPECT_EQ(old_clips[0].record(), new_clips[0].record());
    EXPECT_NE(old_clips[1].record(), new_clips[1].record());
    EXPECT_EQ(old_clips[2].record(), new_clips[2].record());
    EXPECT_EQ(old_clips[1]->name, "");
    EXPECT_EQ(old_s.markers, new_s.markers);
    EXPECT_FALSE(edited == before);
}

}  // namespace
}  // namespace document
