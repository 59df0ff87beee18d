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

}  // namespace
}  // namespace interchange
