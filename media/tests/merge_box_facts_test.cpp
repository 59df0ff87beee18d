#include <gtest/gtest.h>

#include "probe.hpp"

namespace media {
namespace {

BoxTrack video_box(std::uint32_t id, std::uint32_t samples) {
    BoxTrack t;
    t.handler = fourcc("vide");
    t.track_id = id;
    t.media_timescale = 600;
    t.time_to_sample = {{samples, 20}};
    t.sample_count = samples;
    t.matrix = {0, 0x10000, 0, -0x10000, 0, 0, 0, 0, 0x40000000};
    t.pixel_aspect = PixelAspect{4, 3};
    t.colour = ColourInfo{true, YCbCrMatrix::Bt601, ColourPrimaries::SmpteC, TransferCurve::Bt709};
    return t;
}

TEST(MergeBoxFacts, FillsOnlyWhatThePlatformLeftOpen) {
    MovieBoxes boxes;
    BoxTrack sound;
    sound.handler = fourcc("soun");
    boxes.tracks = {sound, video_box(1, 10), video_box(2, 30)};
    boxes.start_timecode = StartTimecode{5, {25, 1}, false};

    MediaProbe probe;
    VideoTrackInfo open;  // knows nothing: track 2 matches its own box track
    open.track_id = 2;
    VideoTrackInfo known;  // knows its rate, rotation, aspect and primaries; no box track 9
    known.track_id = 9;
    known.frame_rate = FrameRate{24, 1};
    known.rotation = 180;
    known.pixel_aspect = PixelAspect{16, 11};
    known.colour.primaries = ColourPrimaries::Bt2020;
    probe.video_tracks = {open, known};
    merge_box_facts(probe, boxes);

    const VideoTrackInfo& a = probe.video_tracks[0];
    EXPECT_EQ(a.frame_count, std::optional<std::uint64_t>(30));
    EXPECT_EQ(a.frame_rate, (FrameRate{30, 1}));
    EXPECT_EQ(a.cadence.kind, FrameCadence::Kind::Constant);
    EXPECT_EQ(a.rotation, 90);
    EXPECT_EQ(a.pixel_aspect, (PixelAspect{4, 3}));
    EXPECT_EQ(a.colour, (ColourInfo{true, YCbCrMatrix::Bt601, ColourPrimaries::SmpteC,
                                    TransferCurve::Bt709}));

    const VideoTrackInfo& b = probe.video_tracks[1];  // took the first picture box track
    EXPECT_EQ(b.frame_count, std::optional<std::uint64_t>(10));
    EXPECT_EQ(b.frame_rate, (FrameRate{24, 1})) << "the platform's rate stays";
    EXPECT_EQ(b.cadence.kind, FrameCadence::Kind::Constant) << "a known box cadence replaces";
    EXPECT_EQ(b.rotation, 180);
    EXPECT_EQ(b.pixel_aspect, (PixelAspect{16, 11}));
    EXPECT_EQ(b.colour.primaries, ColourPrimaries::Bt2020);
    EXPECT_EQ(b.colour.matrix, YCbCrMatrix::Bt601);
    EXPECT_TRUE(b.colour.full_range);

    EXPECT_EQ(probe.start_timecode, boxes.start_timecode);
    EXPECT_EQ(probe.keyframe_times.size(), 10u) << "from the first picture box track";
}

TEST(MergeBoxFacts, KeepsThePlatformsTimecodeAndKeyFrames) {
    MovieBoxes boxes;
    boxes.tracks = {video_box(1, 10)};
    boxes.start_timecode = StartTimecode{5, {25, 1}, false};
    MediaProbe probe;
    probe.start_timecode = StartTimecode{1, {30, 1}, false};
    probe.keyframe_times = {base::Time{1, 1}};
    merge_box_facts(probe, boxes);
    EXPECT_EQ(probe.start_timecode, (StartTimecode{1, {30, 1}, false}));
    EXPECT_EQ(probe.keyframe_times, (std::vector<base::Time>{base::Time{1, 1}}));
}

}  // namespace
}  // namespace media
