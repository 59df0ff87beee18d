// Every sample of other tools that imports with clips, written in each of the four formats and
// read back, keeps what the format carries of each clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "interchange/timeline_files.hpp"
#include "timeline_fixture.hpp"

namespace interchange {
namespace {

using base::Time;
using document::Project;
using document::TrackKind;
using namespace interchange::test;

struct Carried {
    TrackKind kind;
    std::int64_t start;
    std::int64_t duration;
    std::int64_t source_in;
    std::string path;

    friend auto operator<=>(const Carried&, const Carried&) = default;
};

void PrintTo(const Carried& c, std::ostream* out) {
    *out << (c.kind == TrackKind::Video ? "V" : "A") << " @" << c.start << " +" << c.duration
         << " in " << c.source_in << " " << c.path;
}

// The clips with media that the format holds, without their tracks, in order.
std::vector<Carried> carried(const Project& p, TimelineFormat format) {
    FactFilter filter{.media_only = true};
    if (format == TimelineFormat::Edl)
        filter = {.video_tracks = 1, .audio_tracks = 4, .enabled_only = true, .media_only = true};
    std::vector<Carried> out;
    for (const ClipFact& f : clip_facts(p, filter))
        out.push_back({f.kind, f.start, f.duration, f.source_in, f.path});
    std::ranges::sort(out);
    return out;
}

TEST(TimelineRoundTrip, SamplesKeepWhatEachFormatCarries) {
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    const std::pair<const char*, document::FrameRate> samples[] = {
        {"edl/screening_example.edl", {24, 1}},   {"edl/multi_audio.edl", {24, 1}},
        {"edl/transition_duration.edl", {24, 1}}, {"edl/25fps.edl", {25, 1}},
        {"otio/premiere_example.otio", {30, 1}},  {"otio/transition.otio", {24, 1}},
        {"fcp7/premiere_example.xml", {30, 1}},   {"fcpxml/fcpx_project.fcpxml", {30, 1}},
        {"fcpxml/fcpx_clips.fcpxml", {30, 1}},
    };
    const std::pair<TimelineFormat, const char*> formats[] = {
        {TimelineFormat::Edl, "out.edl"},
        {TimelineFormat::Otio, "out.otio"},
        {TimelineFormat::Xmeml, "out.xml"},
        {TimelineFormat::Fcpxml, "out.fcpxml"}};
    base::test::ScratchDir dir;
    for (const auto& [file, rate] : samples) {
        document::VideoFormat video;
        video.width = 1920;
        video.height = 1080;
        video.rate = rate;
        Project p = Project::with_sequence("Main", video);
        const auto imported = read_timeline_file(p, sample(file));
        ASSERT_TRUE(imported.has_value()) << file << ": " << imported.error();
        const std::uint64_t source = p.active;
        for (const auto& [format, name] : formats) {
            SCOPED_TRACE(std::string(file) + " as " + name);
            p.active = source;
            // A file URL names an absolute path: a relative one, such as an EDL's bare clip
            // name, comes back below the root.
            auto expected = carried(p, format);
            if (format != TimelineFormat::Edl)
                for (Carried& c : expected)
                    if (!c.path.starts_with('/')) c.path.insert(0, "/");
            std::ranges::sort(expected);
            ASSERT_FALSE(expected.empty());
            const auto written = write_timeline_file(p, format, dir / name);
            ASSERT_TRUE(written.has_value()) << written.error();
            const auto read = read_timeline_file(p, dir / name);
            ASSERT_TRUE(read.has_value()) << read.error();
            EXPECT_EQ(carried(p, format), expected);
        }
    }
}

// What each format carries of a sequence's clips, comparable across a write and a read: the
// EDL's first video and four audio tracks, speeds to the hundredth, OpenTimelineIO without
// speeds, FCPXML's audio without its tracks (its lanes count from the storyline's sound).
std::vector<ClipFact> comparable(const Project& p, TimelineFormat format) {
    FactFilter filter;
    if (format == TimelineFormat::Edl) filter = {.video_tracks = 1, .audio_tracks = 4};
    std::vector<ClipFact> facts = clip_facts(p, filter);
    for (ClipFact& f : facts) {
        f.ratio = std::round(f.ratio * 100) / 100;
        if (format == TimelineFormat::Otio) f.ratio = 1, f.reverse = false;
        if (format == TimelineFormat::Fcpxml && f.kind == TrackKind::Audio) f.track = 0;
    }
    std::ranges::sort(facts, {}, [](const ClipFact& f) {
        return std::tuple(f.kind, f.track, f.start, f.duration, f.source_in, f.path, f.ratio,
                          f.reverse);
    });
    return facts;
}

// Random sequences of up to the clip limit the readers keep, in every format: what a writer
// takes reads back through the door of timeline files with the clips it carries.
TEST(TimelineRoundTrip, EveryWrittenSequenceReadsBack) {
    const std::pair<TimelineFormat, const char*> formats[] = {
        {TimelineFormat::Edl, "out.edl"},
        {TimelineFormat::Otio, "out.otio"},
        {TimelineFormat::Xmeml, "out.xml"},
        {TimelineFormat::Fcpxml, "out.fcpxml"}};
    std::vector<std::pair<std::uint32_t, std::size_t>> runs;
    for (std::uint32_t seed = 1; seed <= 12; ++seed)
        runs.emplace_back(seed, std::size_t{1} << (seed + 2));
    runs.emplace_back(101, 200000);
    base::test::ScratchDir dir;
    for (const auto& [seed, clips] : runs) {
        const Project original = random_project(seed, clips);
        for (const auto& [format, name] : formats) {
            SCOPED_TRACE(std::to_string(clips) + " clips, seed " + std::to_string(seed) + ", as " +
                         name);
            Project p = original;
            const auto expected = comparable(p, format);
            const auto written = write_timeline_file(p, format, dir / name);
            ASSERT_TRUE(written.has_value()) << written.error();
            const auto read = read_timeline_file(p, dir / name);
            ASSERT_TRUE(read.has_value()) << read.error();
            const auto got = comparable(p, format);
            EXPECT_EQ(got.size(), expected.size());
            for (std::size_t i = 0; i < std::min(got.size(), expected.size()); ++i)
                if (!(got[i] == expected[i])) {
                    ADD_FAILURE() << "clip " << i << ": " << ::testing::PrintToString(got[i])
                                  << " against " << ::testing::PrintToString(expected[i]);
                    break;
                }
        }
    }
}

// A sequence of one item's clips at 25 fps starting at frame 0: no tracks at all, then the tracks
// and markers the case asks for.
struct Sparse {
    const char* name;
    bool video_clip;
    bool audio_clip;
    bool markers;
};

Project sparse_project(const Sparse& c) {
    Project p = one_item_project("Sparse", {25, 1}, "/m/a.mov", Time{60, 1}, 2);
    auto& s = document::make_mut(document::make_mut(p.timeline.sequences).front());
    s.video_tracks = document::share_list<document::Track>();
    s.audio_tracks = document::share_list<document::Track>();
    std::uint64_t id = 1000;
    const auto add_track = [&](document::TrackList& list, TrackKind kind, const char* name) {
        document::Track track = document::Track::create(id++, kind, name);
        EXPECT_TRUE(track
                        .insert_clip(document::Clip::create(id++, document::MediaSource{100},
                                                            Time{2, 1}, Time{4, 1}))
                        .has_value());
        document::make_mut(list).push_back(document::share(std::move(track)));
    };
    if (c.video_clip) add_track(s.video_tracks, TrackKind::Video, "V1");
    if (c.audio_clip) add_track(s.audio_tracks, TrackKind::Audio, "A1");
    if (c.markers)
        for (const Time at : {Time{1, 1}, Time{9, 1}}) {
            document::Marker marker;
            marker.id = id++;
            marker.time = at;
            marker.name = "m";
            document::make_mut(s.markers).push_back(document::share(std::move(marker)));
        }
    return p;
}

// The times of the active sequence's markers from its timecode 0: an EDL's sequence starts at
// its first event.
std::vector<Time> marker_times(const Project& p) {
    const document::Sequence& s = active_sequence(p);
    const Time start = base::frames_to_time(s.video.rate.num, s.video.rate.den, s.start_frame);
    std::vector<Time> times;
    for (const auto& m : *s.markers) times.push_back(start + m->time);
    return times;
}

// Sequences without clips or without a kind of track: every writer takes them, and what it
// writes reads back with the clips and the markers its kind carries.
TEST(TimelineRoundTrip, SparseSequencesReadBack) {
    const Sparse cases[] = {{"empty", false, false, false},
                            {"sound only", false, true, false},
                            {"picture only", true, false, false},
                            {"markers only", false, false, true},
                            {"sound and markers", false, true, true}};
    const std::pair<TimelineFormat, const char*> formats[] = {
        {TimelineFormat::Edl, "out.edl"},
        {TimelineFormat::Otio, "out.otio"},
        {TimelineFormat::Xmeml, "out.xml"},
        {TimelineFormat::Fcpxml, "out.fcpxml"}};
    base::test::ScratchDir dir;
    for (const Sparse& c : cases)
        for (const auto& [format, name] : formats) {
            SCOPED_TRACE(std::string(c.name) + " as " + name);
            Project p = sparse_project(c);
            const auto expected = comparable(p, format);
            const auto written = write_timeline_file(p, format, dir / name);
            // A list without events would read as no list.
            if (format == TimelineFormat::Edl && !c.video_clip && !c.audio_clip) {
                EXPECT_EQ(written, std::unexpected(std::string(
                                       "invalid request: the sequence has no clip that an EDL "
                                       "can hold")));
                continue;
            }
            ASSERT_TRUE(written.has_value()) << written.error();
            const bool carries_markers = format != TimelineFormat::Otio;
            EXPECT_EQ(std::ranges::count(*written, "Sequence markers were left out."),
                      c.markers && !carries_markers);
            const auto read = read_timeline_file(p, dir / name);
            ASSERT_TRUE(read.has_value()) << read.error();
            EXPECT_EQ(comparable(p, format), expected);
            EXPECT_EQ(marker_times(p), c.markers && carries_markers
                                           ? (std::vector<Time>{Time{1, 1}, Time{9, 1}})
                                           : std::vector<Time>{});
        }
}

// A freeze frame read from an EDL's speed line of 0 is written as each kind's freeze and reads
// back holding the same frame.
TEST(TimelineRoundTrip, FreezeFramesStayFrozen) {
    const std::pair<TimelineFormat, const char*> formats[] = {
        {TimelineFormat::Edl, "out.edl"},
        {TimelineFormat::Otio, "out.otio"},
        {TimelineFormat::Fcpxml, "out.fcpxml"}};
    base::test::ScratchDir dir;
    base::test::write_file(dir / "in.edl",
                           "TITLE: Held\nFCM: NON-DROP FRAME\n\n"
                           "001  A        V     C        00:00:03:00 00:00:03:01 01:00:00:00 "
                           "01:00:04:00\n"
                           "M2   A        000.0                00:00:03:00\n"
                           "* SOURCE FILE: /m/a.mov\n\n"
                           "002  A        V     C        00:00:10:00 00:00:12:00 01:00:04:00 "
                           "01:00:06:00\n"
                           "* SOURCE FILE: /m/a.mov\n");
    for (const auto& [format, name] : formats) {
        SCOPED_TRACE(name);
        Project p = one_item_project("Held", {25, 1}, "/m/b.mov", Time{60, 1});
        ASSERT_TRUE(read_timeline_file(p, dir / "in.edl").has_value());
        const auto written = write_timeline_file(p, format, dir / name);
        ASSERT_TRUE(written.has_value()) << written.error();
        EXPECT_EQ(*written, std::vector<std::string>{});
        ASSERT_TRUE(read_timeline_file(p, dir / name).has_value());
        const auto& clips = (*active_sequence(p).video_tracks)[0]->clips;
        ASSERT_EQ(clips.size(), 2u);
        EXPECT_EQ(clips[0]->source_in, (Time{3, 1}));
        EXPECT_EQ(clips[0]->duration, (Time{4, 1}));
        EXPECT_EQ(clips[0]->time_remap, document::Param::number(3));
        EXPECT_EQ(clips[1]->source_in, (Time{10, 1}));
        EXPECT_EQ(clips[1]->time_remap, std::nullopt);
    }
}

}  // namespace
}  // namespace interchange
