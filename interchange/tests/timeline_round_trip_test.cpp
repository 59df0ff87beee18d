// Every sample of other tools that imports with clips, written in each of the four formats and
// read back, keeps what the format carries of each clip.

#include <gtest/gtest.h>

#include <algorithm>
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
    *out << (c.kind == TrackKind::Video ? "V" : "A") << " @" << c.start << " +" << c.duration << " in "
         << c.source_in << " " << c.path;
}

// The clips with media that the format holds, without their tracks, in order.
std::vector<Carried> carried(const Project& p, TimelineFormat format) {
    FactFilter filter{.media_only = true};
    if (format == TimelineFormat::Edl) filter = {.video_tracks = 1, .audio_tracks = 4, .enabled_only = true, .media_only = true};
    std::vector<Carried> out;
    for (const ClipFact& f : clip_facts(p, filter))
        out.push_back({f.kind, f.start, f.duration, f.source_in, f.path});
    std::ranges::sort(out);
    return out;
}

TEST(TimelineRoundTrip, SamplesKeepWhatEachFormatCarries) {
    const std::pair<const char*, document::FrameRate> samples[] = {
        {"edl/screening_example.edl", {24, 1}}, {"edl/multi_audio.edl", {24, 1}},
        {"edl/transition_duration.edl", {24, 1}}, {"edl/25fps.edl", {25, 1}},
        {"otio/premiere_example.otio", {30, 1}}, {"otio/transition.otio", {24, 1}},
        {"fcp7/premiere_example.xml", {30, 1}},   {"fcpxml/fcpx_project.fcpxml", {30, 1}},
        {"fcpxml/fcpx_clips.fcpxml", {30, 1}},
    };
    const std::pair<TimelineFormat, const char*> formats[] = {
        {TimelineFormat::Edl, "out.edl"}, {TimelineFormat::Otio, "out.otio"},
        {TimelineFormat::Xmeml, "out.xml"}, {TimelineFormat::Fcpxml, "out.fcpxml"}};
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

}  // namespace
}  // namespace interchange
