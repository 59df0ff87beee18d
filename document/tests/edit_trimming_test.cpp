/*
 * Exercises trimming, which moves one edge of a clip towards a target time and gives back where
 * the edge ended up, or an EditError. A plain trim stops at the neighbours, a ripple moves later
 * clips on all unlocked tracks instead, and a rate stretch changes the speed so that the same
 * source fills the new length. The source's own length and a minimum of one frame also hold the
 * edge back. Later tests trim linked clips as one group, where a single clip without room refuses
 * the whole edit, and check the queries about how much source is left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "document/edit/clip_steps.hpp"
#include "document/edit/trimming.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

// V1: 1 at 0-2, 2 at 4-8 playing media 100 from 10 s, 3 at 10-12; A1: 4 at 0-20.
Project trim_fixture(Time media_length = sec(60), Time source_in = sec(10)) {
    // The gaps at 2-4 and 8-10 give clip 2 room on both sides, so a test can choose whether a
    // neighbour or the source stops it first.
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(2));
    add_clip(s, 2, 2, sec(4), sec(4)).source_in = source_in;
    add_clip(s, 2, 3, sec(10), sec(2));
    add_clip(s, 4, 4, sec(0), sec(20));
    return project_with(s, media_length);
}

TEST(EditTrim, LimitsByEdgeAndMode) {
    struct Case {
        const char* what;
        TrimEdge edge;
        TrimMode mode;
        Time target;
        Time start;
        Time end;
        // The value returned: the new end for an end trim and the new start for a start trim. For
        // a rippled start that is the old start, which stays in place.
        Time point;
        // The In afterwards. Cutting the start by 4 s moves it from 10 to 14, while an end trim or
        // a rate stretch leaves it alone.
        Time source_in;
        double ratio = 1.0;
        Time media_length = sec(60);
        Time source_in_before = sec(10);
    };
    // The shortest length a trim leaves: one frame at the fixture's 30 frames per second.
    const Time frame = sec(1, 30);
    using enum TrimEdge;
    using enum TrimMode;
    // With 13 s of media and an In at 10 s, 3 s are left, so the end stops at 4 + 3 = 7. The limit
    // holds even for a target at the clip's own end: with 12 s of media the end moves back from 8
    // to 6. Stretching 4 s of source into 2 s gives speed 2, into 6 s gives 4/6. A rippled start
    // aimed at 1 s adds 3 s in front, so the clip still starts at 4 but ends at 11, with its In at
    // 7.
    const std::vector<Case> cases = {
        {"plain end stops at the next clip", End, Plain, sec(11), sec(4), sec(10), sec(10),
         sec(10)},
        {"plain end at its own edge", End, Plain, sec(8), sec(4), sec(8), sec(8), sec(10)},
        {"ripple end passes the next clip", End, Ripple, sec(11), sec(4), sec(11), sec(11),
         sec(10)},
        {"rate stretch end", End, RateStretch, sec(6), sec(4), sec(6), sec(6), sec(10), 2.0},
        {"rate stretch end stops at the next clip", End, RateStretch, sec(20), sec(4), sec(10),
         sec(10), sec(10), 4.0 / 6.0},
        {"end past the start keeps one frame", End, Plain, sec(3), sec(4), sec(4) + frame,
         sec(4) + frame, sec(10)},
        {"plain end stops at the source end", End, Plain, sec(9), sec(4), sec(7), sec(7), sec(10),
         1.0, sec(13)},
        {"ripple end stops at the source end", End, Ripple, sec(30), sec(4), sec(7), sec(7),
         sec(10), 1.0, sec(13)},
        {"a clip longer than its source is shortened", End, Plain, sec(8), sec(4), sec(6), sec(6),
         sec(10), 1.0, sec(12)},
        {"plain start stops at the previous clip", Start, Plain, sec(1), sec(2), sec(8), sec(2),
         sec(8)},
        {"ripple start passes it, the start stays", Start, Ripple, sec(1), sec(4), sec(11), sec(4),
         sec(7)},
        {"ripple start stops at 0", Start, Ripple, -sec(5), sec(4), sec(12), sec(4), sec(6)},
        {"start past the end keeps one frame", Start, Plain, sec(9), sec(8) - frame, sec(8),
         sec(8) - frame, sec(13966667, 1000000)},
        {"rate stretch start", Start, RateStretch, sec(3), sec(3), sec(8), sec(3), sec(10), 0.8},
        {"rate stretch start stops at the previous clip", Start, RateStretch, sec(0), sec(2),
         sec(8), sec(2), sec(10), 4.0 / 6.0},
        {"plain start stops at the source start", Start, Plain, sec(2), sec(3), sec(8), sec(3),
         sec(0), 1.0, sec(60), sec(1)},
    };
    for (const Case& c : cases) {
        Project t = trim_fixture(c.media_length, c.source_in_before);
        const auto point = trim_clip(t, 2, c.edge, c.target, c.mode);
        // Has to stop before the result is read, as a refused trim holds no time.
        ASSERT_TRUE(point) << c.what;
        EXPECT_EQ(*point, c.point) << c.what;
        const Clip& trimmed = clip(only_sequence(t), 2);
        EXPECT_EQ(trimmed.start, c.start) << c.what;
        EXPECT_EQ(trimmed.end(), c.end) << c.what;
        EXPECT_EQ(trimmed.source_in, c.source_in) << c.what;
        EXPECT_DOUBLE_EQ(trimmed.speed.ratio, c.ratio) << c.what;
        // Without a ripple the next clip stays where it is, and no mode checked here uses up an
        // id.
        if (c.mode != Ripple) {
            EXPECT_EQ(clip(only_sequence(t), 3).start, sec(10)) << c.what;
            EXPECT_EQ(t.timeline.next_id, 20u) << c.what;
        }
    }
}

// The end goes from 8 to 11, so whatever starts at or after the old end moves by 3 s, transitions
// included. Clip 5 starts exactly at 8 and moves; clip 4 spans the edge from 0 and stays.
TEST(EditTrim, RippleMovesEveryUnlockedTrack) {
    Project t = trim_fixture();
    Sequence& s = only_sequence_mut(t);
    add_clip(s, 3, 5, sec(8), sec(1));
    add_clip(s, 5, 6, sec(9), sec(1));
    // A locked track does not move and does not stop the trim either, so A2 falls out of step with
    // the others.
    lock(s, 5);
    add_transition(s, 2, 30, sec(10));
    ASSERT_EQ(trim_clip(t, 2, TrimEdge::End, sec(11), TrimMode::Ripple), sec(11));
    const Sequence& out = only_sequence(t);
    EXPECT_EQ(
        spans(out, 2),
        (std::vector<Span>{{1, sec(0), sec(2)}, {2, sec(4), sec(11)}, {3, sec(13), sec(15)}}));
    EXPECT_EQ(transition_times(out, 2), std::vector<Time>{sec(13)});
    EXPECT_EQ(spans(out, 3), (std::vector<Span>{{5, sec(11), sec(12)}}));
    EXPECT_EQ(spans(out, 4), (std::vector<Span>{{4, sec(0), sec(20)}}))
        << "starts before the old end";
    EXPECT_EQ(spans(out, 5), (std::vector<Span>{{6, sec(9), sec(10)}})) << "locked";
}

TEST(EditTrim, RippleShorteningRefusedOnCollision) {
    // The lambda returns nothing because ASSERT_FALSE leaves it with a plain return; the test
    // itself goes on to the next setup.
    const auto refused = [](auto setup) {
        Project t = trim_fixture();
        setup(only_sequence_mut(t));
        const Project before = t;
        // The end would go from 8 to 6, moving later clips by -2 s. Every track has to have room
        // before the first one is changed, or V1 would be closed up while V2 is refused.
        const auto trimmed = trim_clip(t, 2, TrimEdge::End, sec(6), TrimMode::Ripple);
        ASSERT_FALSE(trimmed) << base::format_time(*trimmed);
        EXPECT_EQ(trimmed.error(), EditError::NoRoom);
        EXPECT_EQ(only_sequence(t).video_tracks, only_sequence(before).video_tracks)
            << "nothing was shifted";
    };
    refused([](Sequence& s) {
        add_clip(s, 3, 5, sec(5), sec(4));  // V2: 5-9 starts before 8 and ends after 7
        add_clip(s, 3, 6, sec(9), sec(1));  // the first clip from 8 on would land at 7
    });
    refused([](Sequence& s) {
        add_clip(s, 3, 5, sec(7), sec(3, 2));  // ends at 8.5, after where 6 would land
        add_clip(s, 3, 6, sec(9), sec(1));
    });
    // The same trim with V2 empty before the moved clip, which then goes from 9 to 7.
    Project t = trim_fixture();
    add_clip(only_sequence_mut(t), 3, 5, sec(9), sec(1));
    ASSERT_TRUE(trim_clip(t, 2, TrimEdge::End, sec(6), TrimMode::Ripple));
    EXPECT_EQ(spans(only_sequence(t), 3), (std::vector<Span>{{5, sec(7), sec(8)}}));
}

TEST(EditTrim, RateStretchClampsTheSpeed) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(4));
    Project t = project_with(s);
    // 4 s of source over 800 s would need a speed of 0.005. The speed is held at 0.01, but the
    // clip still gets the full length asked for.
    ASSERT_EQ(trim_clip(t, 1, TrimEdge::End, sec(800), TrimMode::RateStretch), sec(800));
    EXPECT_EQ(clip(only_sequence(t), 1).duration, sec(800));
    EXPECT_DOUBLE_EQ(clip(only_sequence(t), 1).speed.ratio, 0.01);
}

TEST(EditTrim, ZeroRateAllowsZeroLength) {
    // A rate of 0 gives no frame length, so the minimum of one frame falls away and the clip may
    // shrink to nothing.
    Sequence s = four_tracks(FrameRate{0, 1});
    add_clip(s, 2, 1, sec(0), sec(4));
    Project t = project_with(s);
    ASSERT_EQ(trim_clip(t, 1, TrimEdge::End, Time{}, TrimMode::Plain), Time{});
    EXPECT_EQ(clip(only_sequence(t), 1).duration, Time{});
}

TEST(EditTrim, ReversedClipSourcePoints) {
    Project t = trim_fixture();
    Sequence& s = only_sequence_mut(t);
    // Index 1 is clip 2. Played backwards, its start shows the latest part of the source and its
    // end the part at the In.
    track(s, 2).clips.edit_body(1).speed.reverse = true;
    // Cutting the start drops source from the far side, so the In stays at 10. Extending the end
    // from 8 to 9 then uses 1 s before the In and moves it to 9.
    ASSERT_TRUE(trim_clip(t, 2, TrimEdge::Start, sec(5), TrimMode::Plain));
    EXPECT_EQ(clip(only_sequence(t), 2).source_in, sec(10));
    ASSERT_TRUE(trim_clip(t, 2, TrimEdge::End, sec(9), TrimMode::Plain));
    EXPECT_EQ(clip(only_sequence(t), 2).source_in, sec(9));
    // The source allows 9 + 4 s before it: the end stops at 5 + 13 = 18 and the In at 0.
    ASSERT_EQ(trim_clip(t, 2, TrimEdge::End, sec(30), TrimMode::Ripple), sec(18));
    EXPECT_EQ(clip(only_sequence(t), 2).source_in, Time{});
}

TEST(EditTrim, SourcesWithoutLimits) {
    const auto unbounded = [](auto change) {
        Sequence s = four_tracks();
        // With 9 s of media and an In at 0, a clip that starts at 4 can end at 13 at the latest.
        // The changes below each remove that limit, so the end reaches 50.
        change(add_clip(s, 2, 1, sec(4), sec(4)));
        Project t = project_with(s, sec(9));
        return trim_clip(t, 1, TrimEdge::End, sec(50), TrimMode::Plain);
    };
    EXPECT_EQ(unbounded([](ClipBody&) {}), sec(13)) << "bounded media for comparison";
    EXPECT_EQ(unbounded([](ClipBody& c) { c.source = ColorSource{}; }), sec(50));
    // No media has this id, and an unknown length does not limit the trim.
    EXPECT_EQ(unbounded([](ClipBody& c) { c.source = MediaSource{555}; }), sec(50));
    EXPECT_EQ(unbounded([](ClipBody& c) { c.time_remap = Param::number(1); }), sec(50));
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(4), sec(4));
    Project t = project_with(s);
    // The list and the item in it are both shared, so each has to be made writable in turn, the
    // list first.
    make_mut(make_mut(t.timeline.media)[0]).kind = MediaKind::Image;
    EXPECT_EQ(trim_clip(t, 1, TrimEdge::End, sec(500), TrimMode::Plain), sec(500));
}

// Key times count from the clip's start. Cutting 1 s off the front turns 2 into 1, which keeps the
// key at 6 s on the timeline; an end trim has nothing to correct.
TEST(EditTrim, StartTrimMovesKeysEndTrimDoesNot) {
    Project t = trim_fixture();
    Sequence& s = only_sequence_mut(t);
    Keyframe k;
    k.time = sec(2);
    k.value = 50.0;
    make_mut(track(s, 2).clips.edit_body(1).transform).opacity.keys = {k};
    ASSERT_TRUE(trim_clip(t, 2, TrimEdge::Start, sec(5), TrimMode::Plain));
    EXPECT_EQ(clip(only_sequence(t), 2).transform->opacity.keys[0].time, sec(1));
    ASSERT_TRUE(trim_clip(t, 2, TrimEdge::End, sec(7), TrimMode::Plain));
    EXPECT_EQ(clip(only_sequence(t), 2).transform->opacity.keys[0].time, sec(1));
}

TEST(EditTrim, LinkedClipsStayAndFailures) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(4), 50);
    add_clip(s, 4, 2, sec(0), sec(4), 50);
    add_clip(s, 3, 3, sec(0), sec(4));
    lock(s, 3);
    Project t = project_with(s);
    // trim_clip works on the named clip alone and ignores the link, so the partner on A1 keeps its
    // 4 s.
    ASSERT_TRUE(trim_clip(t, 1, TrimEdge::End, sec(2), TrimMode::Plain));
    EXPECT_EQ(clip(only_sequence(t), 2).duration, sec(4));
    EXPECT_EQ(trim_clip(t, 3, TrimEdge::End, sec(2), TrimMode::Plain).error(), EditError::Locked);
    EXPECT_EQ(trim_clip(t, 9, TrimEdge::End, sec(2), TrimMode::Plain).error(), EditError::Nothing);
    EXPECT_EQ(trim_clip(viewing(t, 4), 1, TrimEdge::End, sec(2), TrimMode::Plain).error(),
              EditError::Nothing);
}

// V1: 1 at 2-6 (link 50), 3 at 6-8; A1: 2 at 2-6 (link 50), 4 at 6-8; V2: 5 at 9-10.
Project linked_fixture() {
    Sequence s = four_tracks();
    // Both linked clips have 10 s of source before their In, so their starts can move earlier, and
    // equal Ins can be compared after a trim.
    add_clip(s, 2, 1, sec(2), sec(4), 50).source_in = sec(10);
    add_clip(s, 2, 3, sec(6), sec(2));
    add_clip(s, 4, 2, sec(2), sec(4), 50).source_in = sec(10);
    add_clip(s, 4, 4, sec(6), sec(2));
    add_clip(s, 3, 5, sec(9), sec(1));
    return project_with(s);
}

// The same edge of every clip in the group moves by the same amount, not to the same time: when
// clip 1 goes from 6 to 5, a partner ending at 7 goes to 6. If one of them is locked or has no
// room, none is trimmed.
TEST(EditTrim, LinkedClipsTrimTogether) {
    struct Case {
        const char* what;
        // Changes the fixture before the trim; null leaves it as built.
        std::function<void(Sequence&)> setup;
        TrimEdge edge;
        TrimMode mode;
        Time target;
        // V1, A1 and V2 afterwards, or the refusal that leaves them as they were.
        std::vector<Span> v1, a1, v2;
        std::optional<EditError> refused = std::nullopt;
        // The clip whose edge is dragged; the rest of the group follows it.
        ClipId trimmed = 1;
    };
    // Clips 3 and 4 join the group: V1 and A1 each hold two of its clips.
    const auto two_on_a_track = [](Sequence& s) {
        track(s, 2).clips.edit_body(1).link = 50;
        track(s, 4).clips.edit_body(1).link = 50;
    };
    using enum TrimEdge;
    using enum TrimMode;
    // A ripple must not count one pair twice: cutting 2 s off clips 1 and 2 moves clip 5 from 9 to
    // 7, not to 5. With two group clips on a track there are two cuts at different times: 1 s off
    // each moves clip 3 by 1 s, from 6 to 5, and clip 5 by 2 s, from 9 to 7. A plain start aimed
    // at 1 is refused there, because clip 3 would have to start at 5 while clip 1 still ends at 6.
    const std::vector<Case> cases = {
        {"a plain end",
         nullptr,
         End,
         Plain,
         sec(4),
         {{1, sec(2), sec(4)}, {3, sec(6), sec(8)}},
         {{2, sec(2), sec(4)}, {4, sec(6), sec(8)}},
         {{5, sec(9), sec(10)}}},
        {"a plain start",
         nullptr,
         Start,
         Plain,
         sec(3),
         {{1, sec(3), sec(6)}, {3, sec(6), sec(8)}},
         {{2, sec(3), sec(6)}, {4, sec(6), sec(8)}},
         {{5, sec(9), sec(10)}}},
        {"a rippled end closes up on both tracks once",
         nullptr,
         End,
         Ripple,
         sec(4),
         {{1, sec(2), sec(4)}, {3, sec(4), sec(6)}},
         {{2, sec(2), sec(4)}, {4, sec(4), sec(6)}},
         {{5, sec(7), sec(8)}}},
        {"a rippled start keeps both starts",
         nullptr,
         Start,
         Ripple,
         sec(3),
         {{1, sec(2), sec(5)}, {3, sec(5), sec(7)}},
         {{2, sec(2), sec(5)}, {4, sec(5), sec(7)}},
         {{5, sec(8), sec(9)}}},
        {"a rippled end that grows",
         nullptr,
         End,
         Ripple,
         sec(7),
         {{1, sec(2), sec(7)}, {3, sec(7), sec(9)}},
         {{2, sec(2), sec(7)}, {4, sec(7), sec(9)}},
         {{5, sec(10), sec(11)}}},
        {"a partner that ends later moves by the same amount",
         [](Sequence& s) {
             // Starts A1 afresh without clip 4, which would be in the way of a partner lasting
             // until 7.
             track(s, 4) = Track::create(4, TrackKind::Audio, "A1");
             add_clip(s, 4, 2, sec(2), sec(5), 50);
         },
         End,
         Plain,
         sec(5),
         {{1, sec(2), sec(5)}, {3, sec(6), sec(8)}},
         {{2, sec(2), sec(6)}},
         {{5, sec(9), sec(10)}}},
        {"a stretch changes both speeds",
         nullptr,
         End,
         RateStretch,
         sec(4),
         {{1, sec(2), sec(4)}, {3, sec(6), sec(8)}},
         {{2, sec(2), sec(4)}, {4, sec(6), sec(8)}},
         {{5, sec(9), sec(10)}}},
        {"a partner held by its neighbour refuses the trim",
         [](Sequence& s) {
             // Moves clip 3 to 7 so that clip 1 itself has room to grow; it is clip 4 at 6 on A1
             // that stops the partner.
             track(s, 2) = Track::create(2, TrackKind::Video, "V1");
             add_clip(s, 2, 1, sec(2), sec(4), 50).source_in = sec(10);
             add_clip(s, 2, 3, sec(7), sec(1));
         },
         End,
         Plain,
         sec(7),
         {{1, sec(2), sec(6)}, {3, sec(7), sec(8)}},
         {{2, sec(2), sec(6)}, {4, sec(6), sec(8)}},
         {{5, sec(9), sec(10)}},
         EditError::NoRoom},
        {"a partner held by its source refuses the trim",
         [](Sequence& s) { track(s, 4).clips.edit_body(0).source_in = sec(0); },
         Start,
         Plain,
         sec(1),
         {{1, sec(2), sec(6)}, {3, sec(6), sec(8)}},
         {{2, sec(2), sec(6)}, {4, sec(6), sec(8)}},
         {{5, sec(9), sec(10)}},
         EditError::NoRoom},
        {"a partner on a locked track refuses the trim",
         [](Sequence& s) { lock(s, 4); },
         End,
         Plain,
         sec(4),
         {{1, sec(2), sec(6)}, {3, sec(6), sec(8)}},
         {{2, sec(2), sec(6)}, {4, sec(6), sec(8)}},
         {{5, sec(9), sec(10)}},
         EditError::Locked},
        {"two on a track: a plain end trims both",
         two_on_a_track,
         End,
         Plain,
         sec(5),
         {{1, sec(2), sec(5)}, {3, sec(6), sec(7)}},
         {{2, sec(2), sec(5)}, {4, sec(6), sec(7)}},
         {{5, sec(9), sec(10)}}},
        {"two on a track: the second one's end trims the first",
         two_on_a_track,
         End,
         Plain,
         sec(7),
         {{1, sec(2), sec(5)}, {3, sec(6), sec(7)}},
         {{2, sec(2), sec(5)}, {4, sec(6), sec(7)}},
         {{5, sec(9), sec(10)}},
         std::nullopt,
         3},
        {"two on a track: a plain start trims both",
         two_on_a_track,
         Start,
         Plain,
         sec(3),
         {{1, sec(3), sec(6)}, {3, sec(7), sec(8)}},
         {{2, sec(3), sec(6)}, {4, sec(7), sec(8)}},
         {{5, sec(9), sec(10)}}},
        {"two on a track: a rippled end closes up after each",
         two_on_a_track,
         End,
         Ripple,
         sec(5),
         {{1, sec(2), sec(5)}, {3, sec(5), sec(6)}},
         {{2, sec(2), sec(5)}, {4, sec(5), sec(6)}},
         {{5, sec(7), sec(8)}}},
        {"two on a track: the second held by the first refuses the trim",
         two_on_a_track,
         Start,
         Plain,
         sec(1),
         {{1, sec(2), sec(6)}, {3, sec(6), sec(8)}},
         {{2, sec(2), sec(6)}, {4, sec(6), sec(8)}},
         {{5, sec(9), sec(10)}},
         EditError::NoRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project t = linked_fixture();
        // An empty std::function throws when called, so the null setups have to be skipped.
        if (c.setup) c.setup(only_sequence_mut(t));
        const auto point = trim_clip_with_linked(t, c.trimmed, c.edge, c.target, c.mode);
        // Turns success into nullopt, so one comparison covers both a wrong error and an
        // unexpected success.
        EXPECT_EQ(point ? std::nullopt : std::optional(point.error()), c.refused);
        EXPECT_EQ(spans(only_sequence(t), 2), c.v1);
        EXPECT_EQ(spans(only_sequence(t), 4), c.a1);
        EXPECT_EQ(spans(only_sequence(t), 3), c.v2);
        // Clip 2 is the partner, so a speed of 2 for 4 s played in 2 s shows that the stretch
        // reached the whole group.
        if (c.mode == RateStretch) {
            EXPECT_DOUBLE_EQ(clip(only_sequence(t), 2).speed.ratio, 2.0);
        }
        // Both Ins began at 10 and have to move together, or picture and sound would drift apart.
        // Refused cases are passed over, as one of them sets the partner's In to 0.
        if (c.edge == Start && !c.refused) {
            EXPECT_EQ(clip(only_sequence(t), 2).source_in, clip(only_sequence(t), 1).source_in);
        }
    }
}

// The first query tells how far a clip's start can move earlier, the second how long the clip can
// get, both in timeline seconds and with nullopt for no known limit.
TEST(EditTrim, SourceQueries) {
    MediaItem item;
    item.id = 100;
    item.duration = sec(20);
    const MediaList media = share_list<MediaItem>({share(item)});
    Sequence nested = four_tracks();
    nested.id = 7;
    // The nested sequence is as long as its last clip's end, 12 s, which limits clips that play
    // it.
    add_clip(nested, 2, 1, sec(0), sec(12));
    const SequenceList sequences = share_list<Sequence>({share(nested)});
    struct Case {
        ClipSource source;
        Time source_in;
        double ratio;
        bool reverse;
        std::optional<Time> room;
        std::optional<Time> longest;
    };
    // Speed divides the source left: at 2, the 5 s before the In last 2.5 s and the 15 s after it
    // 7.5 s. Backwards, a 4 s clip plays 5 to 9, so its start can take the 20 - 9 = 11 s beyond
    // and its greatest length is the 9 s down to 0. An In past the end of the media leaves a
    // length of 0, not a negative one. For a missing sequence the room before the In is still
    // known, but the length is not.
    const std::vector<Case> cases = {
        {MediaSource{100}, sec(5), 1.0, false, sec(5), sec(15)},
        {MediaSource{100}, sec(5), 2.0, false, sec(5, 2), sec(15, 2)},
        {MediaSource{100}, sec(5), 1.0, true, sec(11), sec(9)},  // 4 s clip played backwards
        {MediaSource{100}, sec(25), 1.0, false, sec(25), Time{}},
        {MediaSource{101}, sec(5), 1.0, false, std::nullopt, std::nullopt},
        {SequenceSource{7}, sec(2), 1.0, false, sec(2), sec(10)},
        {SequenceSource{8}, sec(2), 1.0, false, sec(2), std::nullopt},
        {TitleSource{}, sec(2), 1.0, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        Clip clip = Clip::create(1, c.source, sec(0), sec(4));
        clip.source_in = c.source_in;
        clip.speed.ratio = c.ratio;
        clip.speed.reverse = c.reverse;
        EXPECT_EQ(source_room_before(media, clip), c.room) << c.source.index() << " " << c.ratio;
        EXPECT_EQ(source_max_duration(media, sequences, clip), c.longest)
            << c.source.index() << " " << c.ratio;
    }
}

}  // namespace
}  // namespace document::edit
