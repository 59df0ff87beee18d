/*
 * Checks the queries that find clips, tracks, edit points and free room, plus the pruning of
 * transitions. Each test fills a four-track sequence in memory, with video tracks 2 and 3 and
 * audio tracks 4 and 5, and compares results with values worked out by hand. Lists are compared in
 * order, so the order of tracks and clips is part of what is pinned down. Locks are set per test,
 * because some queries skip locked tracks while others still look at them.
 */
#include <gtest/gtest.h>

#include "document/edit/lookups.hpp"
#include "document/edit/track_steps.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

// A hit needs an edge on an unlocked track of the given kind, at most 2 s from the given time, and
// on one of the named tracks if the list is not empty. At 17 s the edges at 15 and 20 are 2 s and
// 3 s away, so 15 is returned. At 12.5 s the edges at 10 and 15 are both 2.5 s away, which is too
// far.
TEST(EditLookups, NearestEditPoint) {
    Sequence s = four_tracks();
    add_clip(s, 2, 10, sec(10), sec(5));  // edges 10 and 15
    add_clip(s, 2, 11, sec(15), sec(5));  // 15 and 20
    add_clip(s, 3, 12, sec(8), sec(4));   // 8 and 12
    add_clip(s, 4, 13, sec(30), sec(1));  // audio: 30, 31
    lock(s, 3);
    using Hit = std::optional<std::pair<TrackId, Time>>;
    struct Case {
        Time t;
        TrackKind kind;
        std::vector<TrackId> tracks;
        Hit hit;
    };
    const std::vector<Case> cases = {
        {sec(8), TrackKind::Video, {}, Hit{{2, sec(10)}}},               // exactly 2 s away counts
        {sec(8) - sec(1, 1000000), TrackKind::Video, {}, std::nullopt},  // just beyond 2 s
        {sec(17), TrackKind::Video, {}, Hit{{2, sec(15)}}},
        {sec(25, 2), TrackKind::Video, {}, std::nullopt},   // V2's 12 is on a locked track
        {sec(25, 2), TrackKind::Video, {3}, std::nullopt},  // locked even when named
        {sec(29), TrackKind::Audio, {}, Hit{{4, sec(30)}}},
        {sec(29), TrackKind::Audio, {5}, std::nullopt},
        {sec(29), TrackKind::Video, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearest_edit_point(s, c.t, c.kind, c.tracks), c.hit) << base::format_time(c.t);
}

// The edges at 14 and 16 are both 1 s from 15, and the earlier one is returned.
TEST(EditLookups, NearestEditPointTieOnOneTrack) {
    Sequence s = four_tracks();
    add_clip(s, 2, 20, sec(10), sec(4));
    add_clip(s, 2, 21, sec(16), sec(4));
    EXPECT_EQ(nearest_edit_point(s, sec(15), TrackKind::Video, {}),
              (std::optional<std::pair<TrackId, Time>>{{2, sec(14)}}));
}

// At 10.5 s both edges are half a second away. The clip on track 3 is added first, yet the edge on
// track 2 is returned, so the order of adding does not decide.
TEST(EditLookups, NearestEditPointTieAcrossTracks) {
    Sequence s = four_tracks();
    add_clip(s, 3, 10, sec(11), sec(5));
    add_clip(s, 2, 11, sec(9), sec(1));  // V1 ends at 10, V2 starts at 11
    EXPECT_EQ(nearest_edit_point(s, sec(21, 2), TrackKind::Video, {}),
              (std::optional<std::pair<TrackId, Time>>{{2, sec(10)}}));
}

TEST(EditLookups, WithLinkedClips) {
    Sequence s = four_tracks();
    add_clip(s, 4, 1, sec(0), sec(5), 50);
    add_clip(s, 2, 2, sec(0), sec(5), 50);
    add_clip(s, 3, 3, sec(0), sec(5), 50);
    add_clip(s, 2, 4, sec(5), sec(5));
    add_clip(s, 5, 5, sec(0), sec(5), 51);
    // Clip 4 has no link, so the list comes back unchanged.
    const std::vector<ClipId> lone{4};
    EXPECT_EQ(with_linked_clips(s.video_tracks, s.audio_tracks, lone), lone);
    // Partners that are not yet in the list are added behind it, video tracks before audio tracks,
    // even when the search starts from the audio clip.
    const std::vector<ClipId> audio_first{1};
    EXPECT_EQ(with_linked_clips(s.video_tracks, s.audio_tracks, audio_first),
              (std::vector<ClipId>{1, 2, 3}));
    // The given order stays, including 77, which no track holds. Clip 5 is alone in link 51 and
    // adds nothing; clip 3 brings in 2 and 1 without being repeated.
    const std::vector<ClipId> two{5, 3, 77};
    EXPECT_EQ(with_linked_clips(s.video_tracks, s.audio_tracks, two),
              (std::vector<ClipId>{5, 3, 77, 2, 1}));
}

// Ids are checked in list order and the first bad one sets the error: 9 does not exist, while 2
// lies on the locked track. An empty list passes.
TEST(EditLookups, CheckClipsUnlockedFirstFaultDecides) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(5));
    add_clip(s, 3, 2, sec(0), sec(5));
    lock(s, 3);
    const auto check = [&](std::vector<ClipId> ids) {
        return check_clips_unlocked(s.video_tracks, s.audio_tracks, ids);
    };
    EXPECT_TRUE(check({}));
    EXPECT_TRUE(check({1}));
    EXPECT_EQ(check({9, 2}).error(), EditError::Nothing);
    EXPECT_EQ(check({2, 9}).error(), EditError::Locked);
}

TEST(EditLookups, TrackIdsAndClipsEndingAfter) {
    Sequence s = four_tracks();
    lock(s, 3);
    lock(s, 4);
    EXPECT_EQ(unlocked_track_ids(s.video_tracks, s.audio_tracks), (std::vector<TrackId>{2, 5}));
    EXPECT_EQ(all_track_ids(s.video_tracks, s.audio_tracks), (std::vector<TrackId>{2, 3, 4, 5}));
    add_clip(s, 4, 1, sec(0), sec(5));
    add_clip(s, 2, 2, sec(0), sec(3));
    add_clip(s, 2, 3, sec(4), sec(3));
    // Clip 2 ends exactly at 3 and is left out, since only a later end counts. Clip 1 sits on a
    // locked track and is still listed, after the video clip.
    EXPECT_EQ(clips_ending_after(s.video_tracks, s.audio_tracks, std::nullopt, sec(3)),
              (std::vector<ClipId>{3, 1}));
    EXPECT_EQ(clips_ending_after(s.video_tracks, s.audio_tracks, TrackId{4}, sec(5)),
              std::vector<ClipId>{});
    ASSERT_TRUE(find_clip(s.video_tracks, s.audio_tracks, 3));
    EXPECT_EQ(find_clip(s.video_tracks, s.audio_tracks, 3)->start(), sec(4));
    EXPECT_FALSE(find_clip(s.video_tracks, s.audio_tracks, 99));
}

// The room is the start of the next clip on the same track minus the given time, so it can be zero
// or negative. For clip 1 it is 8 - 2.5 = 5.5 s from 2.5 s, and 8 - 10 = -2 s from 10 s. No value
// means that no clip follows or that the id is unknown.
TEST(EditLookups, RoomAfterClip) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(5));
    add_clip(s, 2, 2, sec(8), sec(2));
    add_clip(s, 3, 3, sec(2), sec(2));
    add_clip(s, 4, 4, sec(0), sec(3));
    add_clip(s, 4, 5, sec(3), sec(3));
    add_clip(s, 5, 6, sec(0), sec(1));
    add_clip(s, 5, 7, sec(20), sec(1));
    lock(s, 5);
    struct Case {
        Time t;
        ClipId id;
        std::optional<Time> room;
    };
    const std::vector<Case> cases = {
        {sec(0), 1, sec(8)},         // from the clip's start
        {sec(5, 2), 1, sec(11, 2)},  // from any time
        {sec(0), 2, std::nullopt},   // the last clip of its track
        {sec(2), 3, std::nullopt},   // the only clip of its track
        {sec(0), 4, sec(3)},         // a clip that touches it
        {sec(3), 4, sec(0)},         // no gap, from the clip's end
        {sec(10), 1, sec(-2)},       // from past the next clip's start
        {sec(0), 6, sec(20)},        // on a locked track too
        {sec(0), 99, std::nullopt},  // no such clip
    };
    for (const Case& c : cases)
        EXPECT_EQ(room_after_clip(s.video_tracks, s.audio_tracks, c.t, c.id), c.room)
            << "clip " << c.id << " from " << base::format_time(c.t);
}

TEST(EditLookups, PruneTransitionsKeepsThoseOnClipEdges) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(5));
    add_clip(s, 2, 2, sec(7), sec(3));
    add_transition(s, 2, 30, sec(5));  // an end with no clip starting there
    add_transition(s, 2, 31, sec(6));  // in a gap
    add_transition(s, 2, 32, sec(7));
    add_transition(s, 3, 33, sec(1));  // a track without clips
    prune_transitions(track(s, 2));
    prune_transitions(track(s, 3));
    EXPECT_EQ(transition_times(s, 2), (std::vector<Time>{sec(5), sec(7)}));
    EXPECT_TRUE(transition_times(s, 3).empty());
    // The first call has already removed the transition in the gap, so the second one finds
    // nothing to drop and must leave the list as it is.
    const TransitionList before = track(s, 2).transitions;
    prune_transitions(track(s, 2));
    EXPECT_EQ(track(s, 2).transitions, before) << "nothing to prune copies nothing";
}

}  // namespace
}  // namespace document::edit
