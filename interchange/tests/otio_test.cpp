/*
 * Checks the OpenTimelineIO writer and reader against each other and against outside evidence: a
 * stored file, Python, jq and samples of other tools. Round trips write a project, read the text
 * back into the same project and compare the new sequence with facts noted beforehand. Other tests
 * build JSON by hand to pin down single rules, or go to the reader's limits and just past them and
 * expect an exact error. The helper read makes the new sequence the active one, so whatever a test
 * needs of the old sequence has to be copied before the call.
 */
#include "interchange/otio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "caption_testing.hpp"
#include "interchange/timeline_files.hpp"
#include "timeline_fixture.hpp"

namespace interchange {
namespace {

using base::Time;
using document::Project;
using document::TrackKind;
using namespace interchange::test;

// Clips over all tracks of one kind. An item that became a gap does not count, so a file whose
// clips all lack media gives 0.
std::size_t clip_count(const document::TrackList& tracks) {
    std::size_t n = 0;
    for (const auto& t : *tracks) n += t->clips.size();
    return n;
}

std::size_t transition_count(const document::Sequence& s) {
    std::size_t n = 0;
    // The loop runs over pointers to the two shared lists, hence two stars: one for the pointer,
    // one for the shared list behind it.
    for (const auto* list : {&s.video_tracks, &s.audio_tracks})
        for (const auto& t : **list) n += t->transitions->size();
    return n;
}

// Reads at a fixed frame size of 1920 x 1080 and makes the result the active sequence, which is
// where active_sequence looks. A failed read leaves p.active as it was, so one project can serve
// many failing reads in a row.
std::expected<TimelineRead, base::MediaError> read(Project& p, std::string_view text) {
    auto r = read_otio(p, text, {}, 1920, 1080);
    if (r) p.active = r->sequence;
    return r;
}

// A 25/1 sequence with one clip at 2 s behind a centred dissolve of 1 s, and an empty audio
// track.
Project small_project() {
    Project p = one_item_project("Small \"one\"", {25, 1}, "/m/a b.mov", Time{10, 1});
    auto& s = document::make_mut(document::make_mut(p.timeline.sequences).front());
    auto& v1 = document::make_mut(document::make_mut(s.video_tracks)[0]);
    auto clip = document::Clip::create(101, document::MediaSource{100}, Time{2, 1}, Time{1, 1});
    clip.name = "Shot";
    // Half a second of source lies ahead of the clip's start, as much as a centred dissolve of 1 s
    // reaches back before the cut at 2 s. At 25 frames a second that is 12.5 frames, so the
    // written file has to hold values that are not whole.
    clip.source_in = Time{1, 2};
    EXPECT_TRUE(v1.insert_clip(clip).has_value());
    document::Transition t;
    t.id = 102;
    t.at = Time{2, 1};
    t.duration = Time{1, 1};
    document::make_mut(v1.transitions).push_back(document::share(t));
    // One track of each kind stays, which keeps the stored file small; v1 is the first video track
    // and survives this.
    document::make_mut(s.video_tracks).resize(1);
    document::make_mut(s.audio_tracks).resize(1);
    // 90000 frames at 25 a second are 3600 s, a start at one hour.
    s.start_frame = 90000;
    return p;
}

// Any change in the writer's spacing, key order or number format fails here, even one that a JSON
// parser would not notice. The stored small.otio has to change together with the writer and with
// small_project.
TEST(Otio, WritesItsTemplatesByteForByte) {
    const Project p = small_project();
    const auto written = write_otio(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->warnings.empty());
    EXPECT_EQ(written->text, base::test::read_file(std::string(LUMORA_TEST_DATA) + "/small.otio"));
}

// The writer succeeds although it drops things, and it says so in its warnings. The comparison is
// of the whole list, so the wording, the order and the absence of further warnings are all fixed.
TEST(Otio, WarnsOfWhatItCannotHold) {
    Project p = fixture_project();
    const auto written = write_otio(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(
        written->warnings,
        (std::vector<std::string>{
            "Sequence markers were left out.", "Speed changes were written as normal speed.",
            "Titles, colour clips and nested sequences were written as clips without media."}));
    // An id that no sequence of the project has is an error, not an empty file.
    EXPECT_EQ(write_otio(p.timeline.media, p.timeline.sequences, 424242),
              std::unexpected(base::MediaError::invalid("no such sequence")));
}

TEST(Otio, ReadsBackWhatTheFixtureWrote) {
    Project p = fixture_project();
    const auto written = write_otio(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(written.has_value());
    // A copy, not a reference: the read below adds a sequence to the same project and makes it
    // active, after which active_sequence(p) no longer gives this one.
    const document::Sequence original = active_sequence(p);
    // Facts are taken of clips with media only, since items without media cannot come back as
    // clips.
    auto before = clip_facts(p, {.media_only = true});
    const auto r = read(p, written->text);
    ASSERT_TRUE(r.has_value()) << r.error().text();
    // Both items were written as clips without a media file, so the reader puts a gap in their
    // place and names each of them. The gap keeps the later clips at their times, which the
    // comparison of the facts relies on.
    EXPECT_EQ(r->warnings,
              (std::vector<std::string>{"Lost shot has no media file; it became a gap.",
                                        "Heading has no media file; it became a gap."}));
    const document::Sequence& s = active_sequence(p);
    EXPECT_EQ(s.name, original.name);
    EXPECT_EQ(s.start_frame, 108000);
    EXPECT_EQ(s.video.rate, original.video.rate);
    // The writer left the markers out, so none may turn up again.
    EXPECT_TRUE(s.markers->empty());
    EXPECT_EQ((*s.video_tracks)[1]->name, "V2");
    // Speeds are written as normal speed, the lost shot is a gap; a disabled clip stays off.
    std::erase_if(before, [](const ClipFact& c) { return c.path.empty(); });
    // The writer stores neither speed nor direction, so the expected facts are set to normal
    // speed, forwards. What else the facts hold still has to match.
    for (auto& c : before) c.ratio = 1, c.reverse = false;
    EXPECT_EQ(clip_facts(p), before);
    ASSERT_EQ((*s.video_tracks)[1]->clips.size(), 1u);
    EXPECT_FALSE((*s.video_tracks)[1]->clips[0]->enabled);
    const auto& in = *(*original.video_tracks)[0]->transitions;
    const auto& out = *(*s.video_tracks)[0]->transitions;
    // An ASSERT, because the loop below indexes both lists with the same i and would run past the
    // end of a shorter one.
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i]->at, in[i]->at);
        EXPECT_EQ(out[i]->duration, in[i]->duration);
        EXPECT_EQ(out[i]->alignment, in[i]->alignment);
        EXPECT_EQ(out[i]->kind.type, document::TransitionType::CrossDissolve);
    }
    EXPECT_EQ((*s.video_tracks)[0]->clips[0]->name, "Interview A");
}

// The same round trip over sixty generated projects. The seed is the only input that changes from
// pass to pass, and the trace prints it, so a failure can be repeated by running that seed alone.
TEST(Otio, RandomSequencesReadBack) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Project p = random_project(seed);
        const auto written = write_otio(p.timeline.media, p.timeline.sequences, p.active);
        ASSERT_TRUE(written.has_value());
        const document::Sequence original = active_sequence(p);
        auto before = clip_facts(p);
        for (auto& c : before) c.ratio = 1, c.reverse = false;
        const auto r = read(p, written->text);
        ASSERT_TRUE(r.has_value()) << r.error().text();
        // Unlike the fixture, these projects must come back without a single warning, so no clip
        // may have turned into a gap.
        EXPECT_TRUE(r->warnings.empty());
        const document::Sequence& s = active_sequence(p);
        // The rate comes from the first range; a document without items is read at 24/1.
        if (!before.empty()) {
            EXPECT_EQ(s.video.rate, original.video.rate);
            EXPECT_EQ(s.start_frame, original.start_frame);
        }
        EXPECT_EQ(clip_facts(p), before);
        ASSERT_EQ(s.video_tracks->size(), original.video_tracks->size());
        for (std::size_t t = 0; t < s.video_tracks->size(); ++t) {
            const auto& in = *(*original.video_tracks)[t]->transitions;
            const auto& out = *(*s.video_tracks)[t]->transitions;
            ASSERT_EQ(out.size(), in.size());
            // A centred dissolve of an odd frame count has offsets of half frames, which are
            // read to the microsecond.
            for (std::size_t i = 0; i < in.size(); ++i) {
                EXPECT_EQ(out[i]->at, in[i]->at);
                // The duration is the sum of two offsets, each less than a microsecond off, so the
                // error stays below 2e-6 s. With 5 frames at 24 a second each offset is 2.5
                // frames, 0.1041666... s, which no whole number of microseconds gives. The cut
                // itself is compared exactly.
                EXPECT_NEAR(out[i]->duration.seconds(), in[i]->duration.seconds(), 2e-6);
                EXPECT_EQ(out[i]->alignment, in[i]->alignment);
            }
        }
    }
}

// Each object's keys in the order the format's table gives them, checked by Python's json.
TEST(Otio, PythonReadsTheKeysInTheirOrder) {
    base::test::ScratchDir dir;
    // Seven files in all: the fixture with its many kinds of items, the small project and five
    // random ones. They are named by their index, 0.otio to 6.otio.
    std::vector<Project> projects = {fixture_project(), small_project()};
    for (std::uint32_t seed = 1; seed <= 5; ++seed) projects.push_back(random_project(seed));
    std::string files;
    for (std::size_t i = 0; i < projects.size(); ++i) {
        const Project& p = projects[i];
        const auto written = write_otio(p.timeline.media, p.timeline.sequences, p.active);
        ASSERT_TRUE(written.has_value());
        const auto path = dir / (std::to_string(i) + ".otio");
        base::test::write_file(path, written->text);
        files += " " + path.string();
    }
    // One run of the script takes all the files. Its error output joins its standard output, so a
    // Python traceback appears in the failure message and also breaks the check for empty output
    // below.
    const auto run = base::test::run_command(
        std::string(LUMORA_PYTHON) + " " + INTERCHANGE_ORACLES + "/otio_keys.py" + files + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    // jq -e turns its last result into its exit status, 0 for true. The status is printed by echo
    // because jq's own output is thrown away, so the text "0" is what has to be compared; a shell
    // that finds no jq would print 127.
    const auto jq = base::test::run_command("jq -e '.OTIO_SCHEMA == \"Timeline.1\"'" + files +
                                            " >/dev/null 2>&1; echo $?");
    EXPECT_EQ(jq.output, "0\n");
}

// Each value and rate is tried as the start of a marker on a gap of 240 frames at 24, which is 10
// s long and starts at 0, so the marker's time in the sequence is the time that was read.
TEST(Otio, ReadsTimes) {
    const auto time_of = [](const std::string& value, const std::string& rate) {
        Project p;
        const std::string text =
            R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": [{"OTIO_SCHEMA": "Track.1",
            "children": [{"OTIO_SCHEMA": "Gap.1", "source_range": {"start_time": {"value": 0,
            "rate": 24}, "duration": {"value": 240, "rate": 24}}, "markers": [{"marked_range":
            {"start_time": {"value": )" +
            value + R"(, "rate": )" + rate + R"(}, "duration": {"value": 0, "rate": 24}}}]}]}]}})";
        const auto r = read_otio(p, text, {}, 1920, 1080);
        // A time that cannot be used costs the marker, not the file: the read succeeds for every
        // pair below, and a missing marker is reported as nullopt.
        EXPECT_TRUE(r.has_value());
        const auto& markers = *p.timeline.sequences->back()->markers;
        return markers.empty() ? std::optional<Time>() : std::optional<Time>(markers[0]->time);
    };
    EXPECT_EQ(time_of("50", "25"), (Time{2, 1}));
    EXPECT_EQ(time_of("12.5", "25"), (Time{1, 2}));
    // A rounded NTSC rate is taken for the exact fraction: 23.976 means 24000/1001, so 24 frames
    // last 24 * 1001 / 24000 = 1001/1000 s. In the same way one frame at 29.97 lasts 1001/30000 s.
    EXPECT_EQ(time_of("24", "23.976"), (Time{1001, 1000}));
    EXPECT_EQ(time_of("1", "29.97"), (Time{1001, 30000}));
    // A rate of 0 would mean a division by zero, and the value after it is far beyond the gap's 10
    // s; neither leaves a marker.
    EXPECT_EQ(time_of("1", "0"), std::nullopt);
    EXPECT_EQ(time_of("1000000000000", "24"), std::nullopt);
    // A rate that is near no NTSC rate is taken as the decimal it is: one frame at 7.3 lasts 1/7.3
    // = 1000/7300 s.
    EXPECT_EQ(time_of("1", "7.3"), (Time{1000, 7300}));
}

// A dissolve is a cross dissolve on a video track and a cross fade on an audio track; any other
// type is kept as text. A source range that starts before the media's available range starts at 0.
TEST(Otio, TransitionKindsAndSourceStarts) {
    using document::TransitionType;
    // Builds a track of one transition and one clip. `type` is a whole JSON member with its
    // trailing comma, or "" to leave the member out. The offsets of 6 frames each make a
    // transition of 12 frames, and the media's available range starts at frame 10.
    const auto track = [](const char* kind, const std::string& type, int start) {
        const auto time = [](int value) {
            return R"({"value": )" + std::to_string(value) + R"(, "rate": 24})";
        };
        return std::string(R"({"OTIO_SCHEMA": "Track.1", "kind": ")") + kind +
               R"(", "children": [{"OTIO_SCHEMA": "Transition.1", )" + type +
               R"("in_offset": )" + time(6) + R"(, "out_offset": )" + time(6) +
               R"(}, {"OTIO_SCHEMA": "Clip.2", "media_reference": {"target_url": "/m/a.mov", )"
               R"("available_range": {"start_time": )" +
               time(10) + R"(, "duration": )" + time(100) + R"(}}, "source_range": {"start_time": )" +
               time(start) + R"(, "duration": )" + time(24) + "}}]}";
    };
    // The format's name for a dissolve is matched with its case: in lower case it is just an
    // unknown type, whose text is kept. A transition without a type is of the kind Other with an
    // empty text.
    const struct {
        std::string type;
        TransitionType video, audio;
        const char* other;
    } cases[] = {
        {R"("transition_type": "SMPTE_Dissolve", )", TransitionType::CrossDissolve,
         TransitionType::CrossFade, ""},
        {R"("transition_type": "smpte_dissolve", )", TransitionType::Other, TransitionType::Other,
         "smpte_dissolve"},
        {"", TransitionType::Other, TransitionType::Other, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Project p;
        const auto r = read(p, R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": [)" +
                                   track("Video", c.type, 4) + ", " + track("Audio", c.type, 34) +
                                   "]}}");
        ASSERT_TRUE(r.has_value()) << r.error().text();
        const document::Sequence& s = active_sequence(p);
        const auto check = [&](const document::TrackList& tracks, TransitionType type,
                               Time source_in) {
            const auto& t = *(*tracks)[0];
            ASSERT_EQ(t.transitions->size(), 1u);
            EXPECT_EQ((*t.transitions)[0]->kind.type, type);
            EXPECT_EQ((*t.transitions)[0]->kind.other, c.other);
            EXPECT_EQ((*t.transitions)[0]->duration, (Time{12, 24}));
            ASSERT_EQ(t.clips.size(), 1u);
            EXPECT_EQ(t.clips[0]->source_in, source_in);
        };
        // The video clip starts at source frame 4, before the media's first frame 10; 4 - 10 would
        // be -6, so it is held at 0. The audio clip starts at frame 34, and 34 - 10 = 24 frames
        // are 1 s into the media.
        check(s.video_tracks, c.video, Time{});
        check(s.audio_tracks, c.audio, Time{1, 1});
    }
}

// What one sample must give: clips per track from the first track up, transitions and markers over
// the whole sequence, the length in frames at `rate`, and the warnings in the order they arise.
struct OtioSample {
    const char* file;
    document::FrameRate rate;
    std::vector<std::size_t> video;
    std::vector<std::size_t> audio;
    std::size_t transitions;
    std::size_t markers;
    std::int64_t length;
    std::vector<std::string> warnings;
};

TEST(Otio, ReadsTheSamplesOfOtherTools) {
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    const std::string no_length = "An item without a length was left out.";
    const std::string nested = "A nested stack was left out.";
    const std::string missing = " has no media file; it became a gap.";
    // A track without clips still has its place in the lists: the third video track of the
    // Premiere file is there with 0 clips.
    const OtioSample cases[] = {
        {"simple_cut.otio", {24, 1}, {3}, {}, 0, 0, 13, {no_length}},
        {"transition.otio", {24, 1}, {3}, {}, 1, 0, 13, {no_length}},
        {"premiere_example.otio",
         {30, 1},
         {1, 3, 0, 2},
         {2, 1, 1, 2},
         2,
         4,
         1271,
         {nested, "test_title" + missing, nested}},
    };
    for (const OtioSample& c : cases) {
        SCOPED_TRACE(c.file);
        Project p;
        const auto r = read_timeline_file(p, sample("otio/" + std::string(c.file)));
        // read_timeline_file gives the warnings themselves as its value and a plain text as its
        // error, where read gives a TimelineRead and a MediaError.
        ASSERT_TRUE(r.has_value()) << r.error();
        const document::Sequence& s = active_sequence(p);
        EXPECT_EQ(s.video.rate, c.rate);
        EXPECT_EQ(clips_per_track(s.video_tracks), c.video);
        EXPECT_EQ(clips_per_track(s.audio_tracks), c.audio);
        EXPECT_EQ(transition_count(s), c.transitions);
        EXPECT_EQ(s.markers->size(), c.markers);
        EXPECT_EQ(base::time_to_frames(c.rate.num, c.rate.den,
                                       document::Sequence::duration(s.video_tracks, s.audio_tracks),
                                       true),
                  c.length);
        EXPECT_EQ(*r, c.warnings);
    }
    // None of these files names usable media, so no clip is placed and each loss shows as a
    // warning. The first number counts the clips that became gaps, the second the nested stacks
    // left out.
    for (const auto& [file, clips, nested_count] :
         {std::tuple{"clip_example.otio", 1, 0}, std::tuple{"multitrack.otio", 5, 0},
          std::tuple{"nested_example.otio", 4, 2}}) {
        SCOPED_TRACE(file);
        Project p;
        const auto r = read_timeline_file(p, sample("otio/" + std::string(file)));
        ASSERT_TRUE(r.has_value()) << r.error();
        const document::Sequence& s = active_sequence(p);
        EXPECT_EQ(clip_count(s.video_tracks) + clip_count(s.audio_tracks), 0u);
        EXPECT_EQ(
            std::ranges::count_if(*r, [&](const std::string& w) { return w.ends_with(missing); }),
            clips);
        EXPECT_EQ(std::ranges::count(*r, nested), nested_count);
    }
    Project p;
    // A number too big for the parser refuses the whole file. The message has to say where, so
    // that a user can find the place; the column is left open.
    const auto big = read_timeline_file(p, sample("otio/big_int.otio"));
    ASSERT_FALSE(big.has_value());
    EXPECT_TRUE(big.error().starts_with("could not parse: ")) << big.error();
    EXPECT_NE(big.error().find(" at line 39 column "), std::string::npos) << big.error();
}

// The outermost object is not counted: at depth 1 the value is that of the key itself, and at
// depth 64 it lies inside 63 lists.
std::string nested_value(int depth, const std::string& value = "1") {
    // The value at `depth` lies inside depth - 1 lists below the timeline's key.
    std::string text = R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": []}, "x": )";
    text += std::string(depth - 1, '[') + value + std::string(depth - 1, ']') + "}";
    return text;
}

TEST(Otio, HostileDocuments) {
    Project p;
    // Whatever value lies at depth 64 is read, empty containers too; anything deeper is not.
    for (const char* value : {"1", "[]", "{}", "\"x\""}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(read(p, nested_value(64, value)).has_value());
        EXPECT_EQ(read(p, nested_value(65, value)),
                  std::unexpected(base::MediaError::limit("the file nests too deeply")));
    }
    // The value at depth 64 may be an empty list, but one with an element puts that element at
    // depth 65, which is too deep. The object in the next check fails in the same way.
    EXPECT_EQ(read(p, nested_value(64, "[1]")),
              std::unexpected(base::MediaError::limit("the file nests too deeply")));
    EXPECT_EQ(read(p, nested_value(64, "{\"k\": 1}")),
              std::unexpected(base::MediaError::limit("the file nests too deeply")));
    // 67,108,864 opening brackets and no closing one. A parser that called itself for each bracket
    // would use up its stack, so the depth has to be checked before going down, and that error
    // comes before any complaint about the missing ends.
    EXPECT_EQ(read(p, std::string(64 << 20, '[')),
              std::unexpected(base::MediaError::limit("the file nests too deeply")));
    // Values are bounded before anything is built: 80 a clip the reader takes, and a million.
    std::string values = "[0";
    for (int i = 0; i < 17000000; ++i) values += ",0";
    EXPECT_EQ(read(p, values + "]"),
              std::unexpected(base::MediaError::limit("the file holds too many values")));
    // what a string holds is no value, after an escaped quote too
    EXPECT_EQ(read(p, "[\"\\\"" + std::string(17000000, ',') + "\"]"),
              std::unexpected(base::MediaError::parse("not an OpenTimelineIO timeline")));
    EXPECT_EQ(read(p, "[1]"),
              std::unexpected(base::MediaError::parse("not an OpenTimelineIO timeline")));
    EXPECT_EQ(read(p, R"({"OTIO_SCHEMA": "SerializableCollection.1", "children": [1]})"),
              std::unexpected(base::MediaError::parse("the collection holds no timeline")));
    EXPECT_EQ(read(p, R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {}})"),
              std::unexpected(base::MediaError::parse("the timeline has no tracks")));
    // Calls read_otio itself, since read always passes a proper frame size; here the width is 0.
    EXPECT_EQ(
        read_otio(p, R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": []}})", {}, 0, 5),
        std::unexpected(base::MediaError::damaged("a frame has no size")));

    // A million tracks: the 514th of a kind is refused.
    std::string tracks = R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": [)";
    for (int i = 0; i < 1000000; ++i) tracks += R"({"OTIO_SCHEMA": "Track.1"},)";
    // The last track's comma becomes the bracket that closes the list, as JSON allows no comma
    // before it.
    tracks.back() = ']';
    tracks += "}}";
    // Earlier reads that succeeded have added sequences, so the count is compared with itself and
    // not with 0. A refused read must leave no half-built sequence behind.
    const std::size_t sequences = p.timeline.sequences->size();
    EXPECT_EQ(read(p, tracks), std::unexpected(base::MediaError::limit("too many tracks")));
    EXPECT_EQ(p.timeline.sequences->size(), sequences);

    // An object of three million keys is read; 200,001 clips and 100,001 markers are not.
    std::string keys = R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": []}, "metadata": {)";
    for (int i = 0; i < 3000000; ++i) keys += "\"k" + std::to_string(i) + "\":0,";
    keys.back() = '}';
    keys += "}";
    // Three million values are well below the bound of 17,000,000, so a large block of metadata
    // alone does not get a file refused.
    EXPECT_TRUE(read(p, keys).has_value());

    // A track of one-frame clips, then a gap of one frame that carries the markers. The gap is
    // there in both uses and does not count as a clip: 200,000 clips and the gap are still read.
    const auto many = [](int clips, int markers) {
        const std::string range = R"("source_range": {"start_time": {"value": 0, "rate": 24}, )"
                                  R"("duration": {"value": 1, "rate": 24}})";
        std::string text = R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": [)"
                           R"({"OTIO_SCHEMA": "Track.1", "children": [)";
        for (int i = 0; i < clips; ++i)
            text += R"({"OTIO_SCHEMA": "Clip.2", "media_reference": {"target_url": "/m/a.mov"}, )" +
                    range + "},";
        text += R"({"OTIO_SCHEMA": "Gap.1", )" + range + R"(, "markers": [)";
        for (int i = 0; i < markers; ++i)
            text += R"({"marked_range": {"start_time": {"value": 0, "rate": 24}, )"
                    R"("duration": {"value": 0, "rate": 24}}},)";
        // Removes the comma after the last marker. Without markers the last character is the
        // opening bracket of the list, which has to stay.
        if (markers > 0) text.pop_back();
        text += "]}]}]}}";
        return text;
    };
    EXPECT_EQ(read(p, many(200001, 0)), std::unexpected(base::MediaError::limit("too many clips")));
    EXPECT_TRUE(read(p, many(200000, 0)).has_value());
    EXPECT_EQ(read(p, many(0, 100001)),
              std::unexpected(base::MediaError::limit("too many markers")));
    EXPECT_TRUE(read(p, many(0, 100000)).has_value());
}

// A clip's "enabled" is kept, and the markers of a clip without media stay with the gap it became.
TEST(Otio, ClipsKeepTheirSwitchAndMarkers) {
    const std::string range = R"("source_range": {"start_time": {"value": 0, "rate": 24}, )"
                              R"("duration": {"value": 24, "rate": 24}})";
    const std::string marker =
        R"("markers": [{"name": "m", "marked_range": {"start_time": {"value": 12, )"
        R"("rate": 24}, "duration": {"value": 0, "rate": 24}}}])";
    // Three items of 24 frames, 1 s each: "off" from 0 s, "lost" without media from 1 s, "on" from
    // 2 s.
    const std::string text =
        R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": [{"OTIO_SCHEMA": "Track.1", "children": [)"
        R"({"OTIO_SCHEMA": "Clip.2", "name": "off", "enabled": false, "media_reference": {"target_url": "/m/a.mov"}, )" +
        range + R"(}, {"OTIO_SCHEMA": "Clip.2", "name": "lost", )" + range + ", " + marker +
        R"(}, {"OTIO_SCHEMA": "Clip.2", "name": "on", "enabled": 0, "media_reference": {"target_url": "/m/a.mov"}, )" +
        range + "}]}]}}";
    Project p;
    const auto r = read(p, text);
    ASSERT_TRUE(r.has_value()) << r.error().text();
    EXPECT_EQ(r->warnings, std::vector<std::string>{"lost has no media file; it became a gap."});
    const document::Sequence& s = active_sequence(p);
    const auto& clips = (*s.video_tracks)[0]->clips;
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_FALSE(clips[0]->enabled);
    // Its "enabled" is the number 0, not the JSON value false, and so does not switch the clip
    // off.
    EXPECT_TRUE(clips[1]->enabled);
    ASSERT_EQ(s.markers->size(), 1u);
    // The marker lies 12 frames, half a second, into the lost clip, which began at 1 s: 1 + 1/2 =
    // 3/2 s.
    EXPECT_EQ((*s.markers)[0]->time, (Time{3, 2}));
}

// A clip's marker lies in its source range: at the clip's start plus its distance from the
// source start, in its colour, named (as the format's own colours) or given as components.
TEST(Otio, ClipMarkersLieInTheirClipInTheirColour) {
    const auto marker = [](int frame, const std::string& colour) {
        return R"({"OTIO_SCHEMA": "Marker.2", "name": "m", "color": )" + colour +
               R"(, "marked_range": {"start_time": {"value": )" + std::to_string(frame) +
               R"(, "rate": 24}, "duration": {"value": 0, "rate": 24}}})";
    };
    // The gap of 240 frames puts the clip at 10 s, while its source starts at frame 2400, which is
    // 100 s. A reader that mixed up the two scales would place the markers far from the expected
    // times.
    const std::string text =
        R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": [{"OTIO_SCHEMA": "Track.1", "children": [)"
        R"({"OTIO_SCHEMA": "Gap.1", "source_range": {"start_time": {"value": 0, "rate": 24}, "duration": {"value": 240, "rate": 24}}}, )"
        R"({"OTIO_SCHEMA": "Clip.2", "name": "c", "media_reference": {"target_url": "/m/a.mov"}, )"
        R"("source_range": {"start_time": {"value": 2400, "rate": 24}, "duration": {"value": 240, "rate": 24}}, )"
        R"("markers": [)" +
        marker(2424, R"("RED")") + ", " +
        marker(2472, R"({"OTIO_SCHEMA": "Color.1", "r": 0.0, "g": 0.5, "b": 1.0, "a": 1.0})") +
        ", " + marker(2400, R"("SALMON")") + "]}]}]}}";
    Project p;
    const auto r = read(p, text);
    ASSERT_TRUE(r.has_value()) << r.error().text();
    // A colour name the reader does not know costs the marker its colour, with a warning, but not
    // its place or its name.
    EXPECT_EQ(r->warnings, std::vector<std::string>{"The marker colour SALMON was left out."});
    const auto& markers = *active_sequence(p).markers;
    ASSERT_EQ(markers.size(), 3u);
    // Frame 2424 is 24 frames after the source start, so 10 + 1 = 11 s. Frame 2472 is 72 frames
    // after it, so 10 + 3 = 13 s.
    EXPECT_EQ(markers[0]->time, (Time{11, 1}));
    EXPECT_EQ(markers[0]->color, "#ff0000");
    EXPECT_EQ(markers[1]->time, (Time{13, 1}));
    // Components run from 0 to 1 and are scaled to 255 with rounding: 0.5 gives 127.5, rounded up
    // to 128, which is 80 in hex.
    EXPECT_EQ(markers[1]->color, "#0080ff");
    EXPECT_EQ(markers[2]->time, (Time{10, 1}));
    EXPECT_EQ(markers[2]->color, std::nullopt);
}

// A marker in a form that is easy to list in a test; a marker without a colour has "" here.
struct PlacedMarker {
    Time time;
    std::string name;
    std::string color;
};

std::vector<PlacedMarker> placed_markers(const document::Sequence& s) {
    std::vector<PlacedMarker> placed;
    for (const auto& m : *s.markers) placed.push_back({m->time, m->name, m->color.value_or("")});
    // Sorted by time, so the order in which the reader met the markers does not matter. The sort
    // does not keep the order of equal times, so expected markers need times that differ.
    std::ranges::sort(placed, {}, &PlacedMarker::time);
    return placed;
}

// `expected` has to be in order of time. The ASSERT on the size ends just this helper, not the
// calling test, and keeps the loop within both lists.
void expect_markers(const document::Sequence& s, const std::vector<PlacedMarker>& expected) {
    const auto placed = placed_markers(s);
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(placed[i].time, expected[i].time);
        EXPECT_EQ(placed[i].name, expected[i].name);
        EXPECT_EQ(placed[i].color, expected[i].color);
    }
}

// The stack's markers are the sequence's. A clip's markers lie in its source range, at any
// rate, after a gap and a transition; those outside the clip are left out, saying so, and a
// nested stack keeps its own markers.
TEST(Otio, MarkersOfTheSequenceAClipAndANestedStack) {
    Project p;
    const auto r = read_timeline_file(p, std::string(LUMORA_TEST_DATA) + "/markers.otio");
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(*r, (std::vector<std::string>{"shot has markers outside it; they were left out.",
                                            "A nested stack was left out."}));
    expect_markers(active_sequence(p), {{Time{2, 1}, "in the shot", "#0000ff"},
                                        {Time{5, 2}, "at another rate", "#ff0000"},
                                        {Time{3, 1}, "on the sequence", "#00ff00"},
                                        {Time{7, 2}, "on the nest", "#ff0000"}});
}

// Premiere's sequence markers lie on the stack, its clip marker on the third clip of V2 (at
// 13 + 100 + 52 + 157 frames, 73 frames in).
TEST(Otio, MarkersOfAPremiereExportLieWhereItsJsonPutsThem) {
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    Project p;
    const auto r = read_timeline_file(p, sample("otio/premiere_example.otio"));
    ASSERT_TRUE(r.has_value()) << r.error();
    const auto frame = [](int n) { return Time{n, 30}; };
    // The clip's marker is the third one: 13 + 100 + 52 + 157 = 322 frames to the start of its
    // clip, and 322 + 73 = 395. The other three come from the stack and keep their own frames.
    expect_markers(active_sequence(p), {{frame(113), "My MArker 1", "#ff0000"},
                                        {frame(298), "", "#ff0000"},
                                        {frame(395), "", "#ff0000"},
                                        {frame(492), "dsf", "#ff0000"}});
}

TEST(Otio, PathsFromFilesStayUnopened) {
    Project p;
    // Four forms of address: a web address, a file on another host, a relative path and a file on
    // this machine.
    const char* urls[] = {"http://127.0.0.1:9/a.mov", "file://host/share/a.mov", "media/a.mov",
                          "file://localhost/Volumes/Media/a%20b.mov"};
    std::string items;
    for (const char* url : urls)
        items +=
            std::string(R"({"OTIO_SCHEMA": "Clip.1", "media_reference": {"target_url": ")") + url +
            R"("}, "source_range": {"start_time": {"value": 0, "rate": 24}, "duration": {"value": 1, "rate": 24}}},)";
    items.pop_back();
    const auto r = read(
        p,
        R"({"OTIO_SCHEMA": "Timeline.1", "tracks": {"children": [{"OTIO_SCHEMA": "Track.1", "children": [)" +
            items + "]}]}}");
    ASSERT_TRUE(r.has_value()) << r.error().text();
    const auto& media = *p.timeline.media;
    ASSERT_EQ(media.size(), 4u);
    // What is not a local file address is kept letter for letter; the relative path is not joined
    // to any folder. Only the localhost address becomes a plain path, with %20 decoded to a space,
    // and its name is the file name without the extension.
    EXPECT_EQ(media[0]->path, "http://127.0.0.1:9/a.mov");
    EXPECT_EQ(media[1]->path, "file://host/share/a.mov");
    EXPECT_EQ(media[2]->path, "media/a.mov");
    EXPECT_EQ(media[3]->path, "/Volumes/Media/a b.mov");
    EXPECT_EQ(media[3]->name, "a b");
}

}  // namespace
}  // namespace interchange
