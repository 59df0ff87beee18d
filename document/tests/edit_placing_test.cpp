/*
 * Checks how media is turned into clips and put on the tracks, by overwriting or by inserting, and
 * how a frame is frozen. Requests for media run on a whole project and take identifiers from its
 * counter, while insert_clips and overwrite_clips work on a bare sequence with clips that already
 * have ids. Exact identifiers are expected throughout, so a change in the order or number of draws
 * shows up here even when the layout stays the same. Refusals are checked together with the
 * unchanged counter, because a failed edit must not use up identifiers.
 */
#include <gtest/gtest.h>

#include "document/edit/placing.hpp"
#include "edit_fixture.hpp"

namespace document::edit {
namespace {

using base::Time;
using namespace testing;

MediaItem media_item(uint64_t id, MediaKind kind, Time duration, uint32_t channels) {
    MediaItem m;
    m.id = id;
    m.name = "item " + std::to_string(id);
    m.kind = kind;
    m.duration = duration;
    m.audio_channels = channels;
    return m;
}

// The items differ in what they can supply: 100 has picture and sound, 101 is an image without a
// duration, 102 has sound only, and 103 is a video without audio channels. The project's counter
// starts at 20, so the first identifier drawn is 21.
Project library(FrameRate rate = {30, 1}) {
    Project t = project_with(four_tracks(rate));
    t.timeline.media =
        share_list<MediaItem>({share(media_item(100, MediaKind::Video, sec(60), 2)),
                               share(media_item(101, MediaKind::Image, Time{}, 0)),
                               share(media_item(102, MediaKind::Audio, sec(30), 2)),
                               share(media_item(103, MediaKind::Video, sec(20), 0))});
    return t;
}

// Targets the first video and the first audio track. The ranges, the position and the mode keep
// their defaults, which overwrite rather than insert.
MediaPlacement request(uint64_t media, Time source_start = Time{}) {
    MediaPlacement r;
    r.media = media;
    r.source_start = source_start;
    r.video_track = 2;
    r.audio_track = 4;
    return r;
}

// The length comes from a range or from the rest of the media and is then rounded to whole frames,
// with one frame as the minimum. At 30 frames per second, 155/3000 s is 1.55 frames and gives 2,
// while 145/3000 s is 1.45 frames and gives 1. At 30000/1001, 1 s is about 29.97 frames and
// becomes 30, or 1.001 s. A rate of 0 leaves the time as it is.
TEST(EditPlaceMedia, Durations) {
    struct Case {
        const char* what;
        MediaPlacement r;
        FrameRate rate;
        std::optional<Time> duration;  // none: NeedsInOut
    };
    // Works on its own copy of the request, so a case can change a few fields inside the table.
    const auto with = [](MediaPlacement r, auto change) {
        change(r);
        return r;
    };
    const std::vector<Case> cases = {
        {"rest of the media", request(100, sec(10)), {30, 1}, sec(50)},
        {"source range",
         with(request(100), [](auto& r) { r.source_out = sec(4); }),
         {30, 1},
         sec(4)},
        {"source range capped at the media",
         with(request(100, sec(50)), [](auto& r) { r.source_out = sec(70); }),
         {30, 1},
         sec(10)},
        {"empty source range",
         with(request(100, sec(4)), [](auto& r) { r.source_out = sec(4); }),
         {30, 1},
         std::nullopt},
        {"empty source range, sequence range decides",
         with(request(100, sec(4)),
              [](auto& r) {
                  // The source range from 4 to 4 is empty, so the sequence range gives the length:
                  // 5 - 2 = 3 s.
                  r.source_out = sec(4);
                  r.at = sec(2);
                  r.sequence_out = sec(5);
              }),
         {30, 1},
         sec(3)},
        {"empty sequence range",
         with(request(100),
              [](auto& r) {
                  // An empty sequence range is refused even though the item has 60 s to offer.
                  r.at = sec(5);
                  r.sequence_out = sec(5);
              }),
         {30, 1},
         std::nullopt},
        {"picture without In or Out", request(101), {30, 1}, sec(5)},
        {"picture with a source range",
         with(request(101, sec(3)), [](auto& r) { r.source_out = sec(15); }),
         {30, 1},
         sec(12)},
        {"start at the end", request(100, sec(60)), {30, 1}, sec(1, 30)},
        {"start past the end", request(100, sec(70)), {30, 1}, sec(1, 30)},
        {"1.55 frames",
         with(request(100), [](auto& r) { r.source_out = sec(155, 3000); }),
         {30, 1},
         sec(2, 30)},
        {"1.45 frames",
         with(request(100), [](auto& r) { r.source_out = sec(145, 3000); }),
         {30, 1},
         sec(1, 30)},
        {"NTSC frames",
         with(request(100), [](auto& r) { r.source_out = sec(1); }),
         {30000, 1001},
         sec(30 * 1001, 30000)},
        {"no frames at a rate of 0",
         with(request(100), [](auto& r) { r.source_out = sec(1, 7); }),
         {0, 1},
         sec(1, 7)},
    };
    // Each case gets a fresh project, because the frame rate belongs to its sequence and a
    // placement changes the tracks.
    for (const Case& c : cases) {
        Project t = library(c.rate);
        const auto placed = place_media(t, c.r);
        // A refused placement has no clip ids, so the case ends before the clip is looked up.
        if (!c.duration) {
            EXPECT_EQ(placed.error(), EditError::NeedsInOut) << c.what;
            continue;
        }
        ASSERT_TRUE(placed) << c.what;
        EXPECT_EQ(clip(only_sequence(t), placed->front()).duration, *c.duration) << c.what;
    }
}

TEST(EditPlaceMedia, ClipsTargetsAndLinks) {
    Project t = library();
    // Starting at 10 leaves 60 - 10 = 50 s of the item, so both clips run from 3 to 53.
    auto r = request(100, sec(10));
    r.at = sec(3);
    const auto placed = place_media(t, r);
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, (std::vector<ClipId>{22, 23})) << "the link takes 21";
    EXPECT_EQ(t.timeline.next_id, 23u);
    const Clip& picture = clip(only_sequence(t), 22);
    EXPECT_EQ(picture.link, 21u);
    EXPECT_EQ(clip(only_sequence(t), 23).link, 21u);
    EXPECT_EQ(picture.name, "item 100");
    EXPECT_EQ(picture.source_in, sec(10));
    EXPECT_EQ(picture.start, sec(3));
    EXPECT_EQ(spans(only_sequence(t), 4), (std::vector<Span>{{23, sec(3), sec(53)}}));

    // Without audio channels a single clip is placed. No link is needed or drawn, so the clip
    // itself gets 21.
    Project silent = library();
    const auto one = place_media(silent, request(103));
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, std::vector<ClipId>{21});
    EXPECT_FALSE(clip(only_sequence(silent), 21).link);

    // For a still image the requested source start of 7 is dropped, and the clip's source begins
    // at 0.
    Project picture_only = library();
    const auto still = place_media(picture_only, request(101, sec(7)));
    EXPECT_EQ(clip(only_sequence(picture_only), still->front()).source_in, Time{});

    // An item with sound only has nothing for the video track, so the request fails once its audio
    // target is taken away. The counter still stands at 20 afterwards.
    Project sound = library();
    auto audio_to_video = request(102);
    audio_to_video.audio_track.reset();
    EXPECT_EQ(place_media(sound, audio_to_video).error(), EditError::NoSource);
    EXPECT_EQ(sound.timeline.next_id, 20u);
    EXPECT_EQ(place_media(sound, request(999)).error(), EditError::MissingMedia);
    EXPECT_EQ(place_media(viewing(sound, 7), request(100)).error(), EditError::Nothing);
}

// Identifiers follow on from the records a new project already has: the link draws 6, the picture
// 7 and the sound 8.
TEST(EditPlaceMedia, FirstEditOfANewProject) {
    Project p = Project::with_sequence("Sequence", VideoFormat{1920, 1080, FrameRate{25, 1}});
    p.timeline.media = library().timeline.media;
    const auto placed = place_media(p, request(100, sec(1)));
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, (std::vector<ClipId>{7, 8}));
    EXPECT_EQ(clip(only_sequence(p), 7).link, 6u) << "the record after the default tracks gets 6";
    EXPECT_EQ(p.timeline.next_id, 8u);
}

TEST(EditPlaceMedia, OverwriteMiddleAndInsertShifts) {
    Project t = library();
    Sequence& s = only_sequence_mut(t);
    add_clip(s, 2, 1, sec(0), sec(10));
    add_clip(s, 3, 2, sec(6), sec(2));
    // Item 103 has no sound, so one clip without a link is placed, and it draws 21 before the cut
    // clip draws its own.
    auto r = request(103);
    r.source_out = sec(2);
    r.at = sec(4);
    ASSERT_TRUE(place_media(t, r));
    // The dropped middle draws 22, the tail 23.
    EXPECT_EQ(
        spans(only_sequence(t), 2),
        (std::vector<Span>{{1, sec(0), sec(4)}, {21, sec(4), sec(6)}, {23, sec(6), sec(10)}}));
    // The same request runs again as a 2 s insert at 7. What lies behind 7 moves right by 2 s on
    // both video tracks: 7 to 10 on V1 becomes 9 to 12, and 7 to 8 on V2 becomes 9 to 10.
    r.mode = PlaceMode::Insert;
    r.at = sec(7);
    ASSERT_TRUE(place_media(t, r));
    // The new clip takes 24; V1's three clips draw 25..27 (the third splits with 27), V2's clip
    // draws 28 and splits with it.
    EXPECT_EQ(spans(only_sequence(t), 2), (std::vector<Span>{{1, sec(0), sec(4)},
                                                             {21, sec(4), sec(6)},
                                                             {23, sec(6), sec(7)},
                                                             {24, sec(7), sec(9)},
                                                             {27, sec(9), sec(12)}}));
    EXPECT_EQ(spans(only_sequence(t), 3),
              (std::vector<Span>{{2, sec(6), sec(7)}, {28, sec(9), sec(10)}}));
    EXPECT_EQ(t.timeline.next_id, 28u);
}

TEST(EditInsertClips, IdentifiersOfTheSplitsAndGaps) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(10));
    add_clip(s, 4, 2, sec(0), sec(3));
    add_clip(s, 4, 3, sec(4), sec(4));
    add_clip(s, 5, 9, sec(6), sec(1));
    lock(s, 5);
    IdCounter counter = 20;
    // These clips bring their own ids, 30 and 31, so the counter is used for the splits alone. The
    // longer one sets the shift for the unlocked tracks: what lies behind 5 moves by 4 s, although
    // the clip on track 4 fills just 3 s of it.
    const std::vector<Placement> placements = {
        {Clip::create(30, MediaSource{100}, sec(5), sec(4)), 3},
        {Clip::create(31, MediaSource{100}, sec(5), sec(3)), 4},
    };
    // A clip on an unlocked track draws an identifier whether it is split or not: clip 1 draws 21,
    // clip 2 draws 22 without using it, and clip 3 draws 23. The clip on the locked track draws
    // none.
    const auto placed = insert_clips(s, counter, sec(5), placements);
    ASSERT_TRUE(placed);
    EXPECT_EQ(*placed, (std::vector<ClipId>{30, 31}));
    EXPECT_EQ(spans(s, 2), (std::vector<Span>{{1, sec(0), sec(5)}, {21, sec(9), sec(14)}}));
    EXPECT_EQ(
        spans(s, 4),
        (std::vector<Span>{
            {2, sec(0), sec(3)}, {3, sec(4), sec(5)}, {31, sec(5), sec(8)}, {23, sec(9), sec(12)}}))
        << "a second of gap after the shorter clip";
    EXPECT_EQ(spans(s, 5), (std::vector<Span>{{9, sec(6), sec(7)}})) << "locked tracks stay";
    EXPECT_EQ(counter, 23u);
}

// Target tracks are checked before the first split. Clip 1 spans the insert point at 5 and would
// be cut if the work began earlier, so the unchanged tracks and counter prove the order.
TEST(EditInsertClips, RefusesBeforeTouchingAnything) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(10));
    lock(s, 3);
    const Sequence before = s;
    IdCounter counter = 20;
    const std::vector<Placement> to_locked = {
        {Clip::create(30, MediaSource{100}, sec(5), sec(4)), 3}};
    EXPECT_EQ(insert_clips(s, counter, sec(5), to_locked).error(), EditError::Locked);
    const std::vector<Placement> to_missing = {
        {Clip::create(30, MediaSource{100}, sec(5), sec(4)), 77}};
    EXPECT_EQ(insert_clips(s, counter, sec(5), to_missing).error(), EditError::Nothing);
    EXPECT_EQ(insert_clips(s, counter, sec(5), {}).error(), EditError::Nothing);
    EXPECT_EQ(s.video_tracks, before.video_tracks);
    EXPECT_EQ(counter, 20u);
    EXPECT_EQ(overwrite_clips(s, counter, to_locked).error(), EditError::Locked);
}

TEST(EditFreezeFrame, HoldsTheShownSourceTime) {
    Sequence s = four_tracks();
    ClipBody& fast = add_clip(s, 2, 1, sec(0), sec(10));
    // Speed and source start have to be set before the project is built from the sequence. At 3 s
    // this clip shows source time 1 + 3 * 2 = 7, the time the frozen clip must hold.
    fast.speed.ratio = 2;
    fast.source_in = sec(1);
    add_clip(s, 4, 2, sec(0), sec(10));
    Project t = project_with(s);
    const auto frozen = freeze_frame(t, sec(3), std::nullopt);
    ASSERT_TRUE(frozen);
    EXPECT_EQ(*frozen, 21u);
    const Sequence& out = only_sequence(t);
    const Clip& f = clip(out, 21);
    EXPECT_EQ(f.start, sec(3));
    EXPECT_EQ(f.duration, sec(2));
    EXPECT_TRUE(f.audio->mute);
    EXPECT_EQ(f.speed.ratio, 1.0);
    // The held time sits in the remap value, while the speed is a plain 1 rather than the 2 of the
    // clip it was taken from.
    ASSERT_TRUE(f.time_remap);
    EXPECT_EQ(f.time_remap->value, Value(7.0));
    EXPECT_EQ(
        spans(out, 2),
        (std::vector<Span>{{1, sec(0), sec(3)}, {21, sec(3), sec(5)}, {22, sec(5), sec(12)}}));
    // The 2 s hold is inserted on the audio track as well, where it leaves a gap from 3 to 5. That
    // keeps the remainder in step with the picture, both now ending at 12 instead of 10.
    EXPECT_EQ(spans(out, 4), (std::vector<Span>{{2, sec(0), sec(3)}, {25, sec(5), sec(12)}}));
    EXPECT_EQ(t.timeline.next_id, 25u);
}

TEST(EditFreezeFrame, Failures) {
    Sequence s = four_tracks();
    add_clip(s, 2, 1, sec(0), sec(10));
    // A colour clip has no source time to hold. It is found at 1 s but refused with its own error,
    // unlike the empty audio track, where no clip is found.
    Clip colour = Clip::create(2, ColorSource{}, sec(0), sec(10));
    ASSERT_TRUE(track(s, 3).insert_clip(colour));
    Project t = project_with(s);
    EXPECT_EQ(freeze_frame(t, sec(11), std::nullopt).error(), EditError::NoClipAtPlayhead);
    EXPECT_EQ(freeze_frame(t, sec(1), TrackId{3}).error(), EditError::NeedsVideoClip);
    EXPECT_EQ(freeze_frame(t, sec(1), TrackId{4}).error(), EditError::NoClipAtPlayhead);
    EXPECT_EQ(freeze_frame(viewing(t, 2), sec(1), std::nullopt).error(), EditError::Nothing);
    EXPECT_EQ(t.timeline.next_id, 20u);
}

}  // namespace
}  // namespace document::edit
