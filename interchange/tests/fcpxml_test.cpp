/*
 * Builds FCPXML text, from projects or by hand, and checks what the writer emits and what the
 * reader makes of it. Tests that start from a project write it, read the text back into a project
 * and compare clip facts, transitions and markers, allowing for what the format cannot carry.
 * Tests that start from text wrap a spine in a small fixed document and check the sequence or the
 * exact error. A read adds a sequence to its project, so the helpers make the new one active
 * before anything is compared. Text sent through xmllint is checked against the document type only
 * where the samples folder is there.
 */
#include "interchange/fcpxml.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/testing/address_sanitizer.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/limited_child.hpp"
#include "base/testing/scratch_dir.hpp"
#include "caption_testing.hpp"
#include "interchange/timeline_files.hpp"
#include "interchange/timeline_limits.hpp"
#include "timeline_fixture.hpp"

namespace interchange {
namespace {

using base::Time;
using base::test::run_command;
using base::test::ScratchDir;
using base::test::write_file;
using document::Project;
using document::TrackKind;
using namespace interchange::test;


// Reads under the default limits and, on success, makes the new sequence the active one, so that
// `active_sequence(p)` afterwards means what was just read. On failure `p.active` stays as it was.
// A caller that still needs the sequence it wrote must copy it before this call.
std::expected<TimelineRead, base::MediaError> read(Project& p, std::string_view text) {
    auto r = read_fcpxml(p, text, {});
    if (r) p.active = r->sequence;
    return r;
}

// Fails with EXPECT because the fatal ASSERT macros return nothing and so cannot stand in a
// function with a result. The empty string then makes the caller's own read fail, instead of an
// error being taken for a value.
std::string written(const Project& p) {
    auto w = write_fcpxml(p.timeline.media, p.timeline.sequences, p.active);
    EXPECT_TRUE(w.has_value());
    return w ? w->text : "";
}

// The exit status and messages of xmllint on the text, against the FCPXML document type of the
// samples' folder when asked.
std::string xmllint(const std::string& text, bool validate) {
    ScratchDir dir;
    write_file(dir / "a.fcpxml", text);
    const std::string dtd = (interchange_samples / "dtd" / "FCPXMLv1_10.dtd").string();
    // `--noout` keeps the document itself out of the output and `2>&1` puts the messages ahead of
    // the status. A run without complaint therefore gives exactly "0\n", and any message, even
    // with status 0, makes the text differ. `--nonet` keeps xmllint off the network.
    const auto run = run_command("xmllint --noout --nonet " +
                                 (validate ? "--dtdvalid " + dtd + " " : std::string()) +
                                 (dir / "a.fcpxml").string() + " 2>&1; echo $?");
    return run.output;
}

// The text is well-formed, and valid against the document type where the samples are there (the
// test goes on and is reported skipped where they are not).
void expect_valid(const std::string& text) {
    const bool typed = interchange_samples_missing().empty();
    // Compares messages and status together, so a failure shows what xmllint said and not only
    // that it failed.
    EXPECT_EQ(xmllint(text, typed), "0\n");
    if (!typed) SKIP_WITHOUT_INTERCHANGE_SAMPLES();
}

Project with_sample_rate(std::uint32_t hz) {
    Project p = fixture_project();
    // Each `make_mut` gives write access to one level of shared data: first the list of sequences,
    // then the sequence in it. Both are needed before the field can be set.
    document::make_mut(document::make_mut(p.timeline.sequences).front()).audio.sample_rate = hz;
    return p;
}

TEST(Fcpxml, WritesItsTemplatesByteForByte) {
    const Project p = fixture_project();
    const auto w = write_fcpxml(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(w.has_value());
    // The whole text is compared, so a change to the writer's spacing, attribute order or ids
    // needs the same change in fixture.fcpxml.
    EXPECT_EQ(w->text, base::test::read_file(std::string(LUMORA_TEST_DATA) + "/fixture.fcpxml"));
    EXPECT_EQ(w->warnings, std::vector<std::string>{
                               "Titles, colour clips and nested sequences were written as gaps."});
}

TEST(Fcpxml, TheDocumentTypeAcceptsEverySampleRate) {
    // The text is the value expected in `audioRate`. A null marks a rate that the format has no
    // value for: the writer must leave the attribute out and warn, and the document must still be
    // valid.
    const std::pair<std::uint32_t, const char*> rates[] = {{32000, "32k"},   {44100, "44.1k"},
                                                           {48000, "48k"},   {96000, "96k"},
                                                           {192000, "192k"}, {22050, nullptr}};
    for (const auto& [hz, text] : rates) {
        SCOPED_TRACE(hz);
        const Project p = with_sample_rate(hz);
        const auto w = write_fcpxml(p.timeline.media, p.timeline.sequences, p.active);
        ASSERT_TRUE(w.has_value());
        expect_valid(w->text);
        const bool left_out = std::ranges::count(
            w->warnings,
            "The sequence's sample rate cannot be written in FCPXML; it was left out.");
        EXPECT_EQ(left_out, text == nullptr);
        if (text) {
            // The closing `">` in the pattern also fixes the end of the value and makes
            // `audioRate` the last attribute of its element, as in `audioRate="44.1k">`.
            EXPECT_NE(w->text.find(std::string("audioRate=\"") + text + "\">"), std::string::npos);
        }
        Project back = p;
        ASSERT_TRUE(read(back, w->text).has_value());
        // A rate that was left out reads back as 48000: 22050 goes out without the attribute and
        // returns as 48000, while 44100 returns as itself.
        EXPECT_EQ(active_sequence(back).audio.sample_rate, text ? hz : 48000u);
    }
}

TEST(Fcpxml, AnyNameGivesAWellFormedDocument) {
    Project p = fixture_project();
    for (auto& item : document::make_mut(p.timeline.media))
        document::make_mut(item).name =
            "a & b < c > d \" e ' f \r g \uFFFF h \uFFFE \x01 \xff\xfe end";
    auto& s = document::make_mut(document::make_mut(p.timeline.sequences).front());
    s.name = "<&'\"\r\uFFFF>";
    const std::string text = written(p);
    expect_valid(text);
    // An empty project, so the media name checked below can only have come from the text.
    Project fresh;
    const auto r = read(fresh, text);
    ASSERT_TRUE(r.has_value()) << r.error().text();
    // Escaped characters come back as they were, while the carriage return and U+FFFF are dropped.
    // In the media name the spaces around a dropped character stay, which gives two after "f" and
    // "g" and three after "h". The two bytes that are not UTF-8 come back as one U+FFFD each.
    EXPECT_EQ(active_sequence(fresh).name, "<&'\">");
    EXPECT_EQ(fresh.timeline.media->back()->name,
              "a & b < c > d \" e ' f  g  h   \uFFFD\uFFFD end");
}

TEST(Fcpxml, ReadsBackWhatTheFixtureWrote) {
    Project p = fixture_project();
    // Taken by value before the read, which makes another sequence active.
    const document::Sequence original = active_sequence(p);
    const auto before = clip_facts(p, {.media_only = true});
    const auto r = read(p, written(p));
    ASSERT_TRUE(r.has_value()) << r.error().text();
    EXPECT_TRUE(r->warnings.empty());
    const document::Sequence& s = active_sequence(p);
    EXPECT_EQ(s.name, original.name);
    EXPECT_EQ(s.video, original.video);
    EXPECT_EQ(s.audio.sample_rate, 44100u);
    EXPECT_EQ(s.start_frame, 108000);
    // The lost shot and the title are gaps; everything else comes back on its track, but the
    // second audio track's music on the third: audio lanes count from the storyline's sound.
    auto expected = before;
    // Clips without a path cannot return as media. The facts read back are taken below without the
    // media-only filter, so a gap that came back as a clip would show up as an extra entry.
    std::erase_if(expected, [](const ClipFact& c) { return c.path.empty(); });
    expected.back().track = 2;
    EXPECT_EQ(clip_facts(p), expected);
    const auto& v1 = (*s.video_tracks)[0]->clips;
    const auto& a1 = (*s.audio_tracks)[0]->clips;
    ASSERT_TRUE(v1[0]->link.has_value());
    // Picture and sound from one element must share a link. The line before makes sure there is
    // one, as two empty links would also be equal.
    EXPECT_EQ(a1[0]->link, v1[0]->link);
    EXPECT_FALSE((*s.video_tracks)[1]->clips[0]->enabled);
    ASSERT_EQ(s.markers->size(), 2u);
    EXPECT_EQ((*s.markers)[0]->time, (*original.markers)[0]->time);
    EXPECT_EQ((*s.markers)[0]->note, "first note");
    EXPECT_EQ((*s.markers)[1]->name, "Middle");
    const auto& transitions = *(*s.video_tracks)[0]->transitions;
    ASSERT_EQ(transitions.size(), 2u);
    EXPECT_EQ(transitions[0]->kind.type, document::TransitionType::CrossDissolve);
    EXPECT_EQ(transitions[1]->kind.type, document::TransitionType::DipToBlack);
    EXPECT_EQ((*s.audio_tracks)[0]->transitions->size(), 2u);
}

TEST(Fcpxml, LevelsAndSpeedsReadBack) {
    Project p = fixture_project();
    auto& s = document::make_mut(document::make_mut(p.timeline.sequences).front());
    auto& v1 = document::make_mut(document::make_mut(s.video_tracks)[0]);
    document::ClipBody& first = v1.clips.edit_body(1);
    // Opacity is a percentage in the project and a fraction in the file, so 50 is written as 0.5.
    // The volume is in decibels in both and -6 is written as "-6dB".
    document::make_mut(first.transform).opacity = document::Param::number(50);
    document::make_mut(first.audio).volume_db = document::Param::number(-6);
    const std::string text = written(p);
    EXPECT_NE(text.find("<adjust-blend amount=\"0.5\"/>"), std::string::npos);
    EXPECT_NE(text.find("<adjust-volume amount=\"-6dB\"/>"), std::string::npos);
    ASSERT_TRUE(read(p, text).has_value());
    const auto& clips = (*active_sequence(p).video_tracks)[0]->clips;
    EXPECT_EQ(clips[1]->transform->opacity, document::Param::number(50));
    EXPECT_EQ(clips[1]->audio->volume_db, document::Param::number(-6));
    // The speed was not set here: the fixture's third clip already runs backwards at twice the
    // rate, and both facts must survive beside the changed levels.
    EXPECT_EQ(clips[2]->speed.ratio, 2.0);
    EXPECT_TRUE(clips[2]->speed.reverse);
}

TEST(Fcpxml, RandomSequencesReadBack) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Project p = random_project(seed);
        const document::Sequence original = active_sequence(p);
        const std::string text = written(p);
        // Each validation starts an xmllint process. Only the first eight of the sixty seeds go
        // through it; the others are checked by reading back alone.
        if (seed <= 8) {
            expect_valid(text);
        }
        // Collected before the read, since `clip_facts` is called on the same project again once
        // the new sequence is active.
        const auto before = clip_facts(p);
        const auto r = read(p, text);
        ASSERT_TRUE(r.has_value()) << r.error().text();
        const document::Sequence& s = active_sequence(p);
        EXPECT_EQ(s.video.rate, original.video.rate);
        EXPECT_EQ(s.start_frame, original.start_frame);
        // Audio lanes count from the primary storyline's sound: audio track n comes back as
        // track n + 1, unless its clips were merged into the storyline.
        auto after = clip_facts(p);
        // The two lists may hold the same clips in a different order, so both are sorted by one
        // key before they are compared by position. Only audio track numbers are cleared, so a
        // picture clip that comes back on another track still fails.
        const auto key = [](const ClipFact& c) { return std::tuple(c.kind, c.start, c.track); };
        auto sorted_before = before;
        for (auto* facts : {&after, &sorted_before})
            for (auto& f : *facts)
                if (f.kind == TrackKind::Audio) f.track = 0;
        std::ranges::sort(sorted_before, {}, key);
        std::ranges::sort(after, {}, key);
        // Time maps hold the source length in whole microseconds.
        ASSERT_EQ(after.size(), sorted_before.size());
        // The ratio is checked with a tolerance and then overwritten with the expected one, so
        // that the comparison after the loop can be exact for every other field.
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_NEAR(after[i].ratio, sorted_before[i].ratio, 1e-5) << i;
            after[i].ratio = sorted_before[i].ratio;
        }
        EXPECT_EQ(after, sorted_before);
        EXPECT_EQ(s.markers->size(), original.markers->size());
    }
}

// What one sample must give. `video` and `audio` hold the number of clips on each track from the
// lowest up, the transition counts are totals over all tracks of a kind, and `warnings` must match
// in full and in order.
struct FcpxmlSample {
    const char* file;
    const char* name;
    std::vector<std::size_t> video;
    std::vector<std::size_t> audio;
    std::size_t video_transitions;
    std::size_t audio_transitions;
    std::size_t markers;
    Time length;
    std::vector<std::string> warnings;
};

TEST(Fcpxml, ReadsTheSamplesOfOtherTools) {
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    const FcpxmlSample cases[] = {
        // The sound a clip element keeps below its picture lies on A2, where its lane puts it.
        {"fcpx_clips.fcpxml", "Imported sequence", {3, 1}, {2, 2}, 0, 0, 0, Time{70, 1}, {}},
        {"fcpx_project.fcpxml",
         "OpenTimeline_Project",
         {4, 3, 1},
         {3, 5},
         3,
         3,
         8,
         Time{140, 1},
         {"compound_clip_1 is a compound or multicam clip; it was left out."}},
    };
    for (const FcpxmlSample& c : cases) {
        SCOPED_TRACE(c.file);
        Project p;
        // Goes through the file entry point instead of `read`, and its value is the list of
        // warnings itself. The checks below rely on the sequence it read being the active one.
        const auto r = read_timeline_file(p, sample("fcpxml/" + std::string(c.file)));
        ASSERT_TRUE(r.has_value()) << r.error();
        const document::Sequence& s = active_sequence(p);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.video.rate, (document::FrameRate{30, 1}));
        EXPECT_EQ(clips_per_track(s.video_tracks), c.video);
        EXPECT_EQ(clips_per_track(s.audio_tracks), c.audio);
        std::size_t video = 0, audio = 0;
        for (const auto& t : *s.video_tracks) video += t->transitions->size();
        for (const auto& t : *s.audio_tracks) audio += t->transitions->size();
        EXPECT_EQ(video, c.video_transitions);
        EXPECT_EQ(audio, c.audio_transitions);
        EXPECT_EQ(s.markers->size(), c.markers);
        EXPECT_EQ(document::Sequence::duration(s.video_tracks, s.audio_tracks), c.length);
        EXPECT_EQ(*r, c.warnings);
        if (std::string(c.file) == "fcpx_project.fcpxml") {
            EXPECT_EQ(s.audio.sample_rate, 48000u);
            // The connected storyline in the gap at 50 s starts there.
            std::vector<Time> starts;
            // Time{119, 2} is 59.5 s, which is 9.5 s into the connected storyline that starts at
            // 50 s.
            for (const auto& clip : (*s.video_tracks)[1]->clips) starts.push_back(clip.start());
            EXPECT_NE(std::ranges::find(starts, Time{50, 1}), starts.end());
            EXPECT_NE(std::ranges::find(starts, Time{119, 2}), starts.end());
            bool marker_4 = false;
            // The sum is 1937/30 s, or frame 1937 at 30 frames a second. Its first two terms make
            // 59.5 s, the second start looked for above. The flag starts false, so a missing
            // marker fails just as a misplaced one does.
            for (const auto& m : *s.markers)
                if (m->name == "Marker 4")
                    marker_4 = m->time == Time{50, 1} + Time{19, 2} + Time{167, 30} - Time{1, 2};
            EXPECT_TRUE(marker_4);
        }
        // Written again, the sequence passes the document type and reads back the same.
        const auto w = write_fcpxml(p.timeline.media, p.timeline.sequences, p.active);
        ASSERT_TRUE(w.has_value());
        expect_valid(w->text);
        const auto before = clip_facts(p, {.media_only = true});
        ASSERT_TRUE(read(p, w->text).has_value());
        auto after = clip_facts(p);
        // Sorts by path where the random test sorts by track, because the track numbers are
        // cleared below for picture and sound alike. What must survive is each clip's kind, time
        // and source, not the track it lies on.
        const auto key = [](const ClipFact& c) { return std::tuple(c.kind, c.start, c.path); };
        auto sorted_before = before;
        std::ranges::sort(sorted_before, {}, key);
        std::ranges::sort(after, {}, key);
        for (auto& f : sorted_before) f.track = 0;
        for (auto& f : after) f.track = 0;
        EXPECT_EQ(after, sorted_before);
    }
}

// A small document around the given spine: one 1920x1080 format of 25 frames a second, so 1 s is
// 25 frames, and one asset "r2" of 100 s with picture and sound. Tests that swap parts of the text
// depend on its exact spelling.
std::string document_with(const std::string& spine, const std::string& before_spine = "") {
    return "<?xml version=\"1.0\"?>\n<fcpxml version=\"1.10\"><resources>"
           "<format id=\"r1\" frameDuration=\"1/25s\" width=\"1920\" height=\"1080\"/>"
           "<asset id=\"r2\" name=\"a\" hasVideo=\"1\" hasAudio=\"1\" duration=\"100s\">"
           "<media-rep src=\"file:///m/a.mov\"/></asset></resources><library><event><project "
           "name=\"P\">"
           "<sequence format=\"r1\">" +
           before_spine + "<spine>" + spine +
           "</spine></sequence></project></event></library></fcpxml>";
}

TEST(Fcpxml, ReadingRules) {
    Project p;
    // Lanes: 300 is out of range, on a connected clip and on a storyline alike; nested lanes
    // cannot add up past the range either.
    const std::string clip = "<asset-clip ref=\"r2\" offset=\"0s\" duration=\"5s\">";
    for (const std::string& spine :
         {clip + "<asset-clip ref=\"r2\" lane=\"300\" offset=\"0s\" duration=\"1s\"/></asset-clip>",
          std::string("<spine lane=\"2000000000\"><transition duration=\"1s\"/></spine>"),
          std::string("<spine lane=\"99999999999999999999\"><transition duration=\"1s\"/></spine>"),
          clip + "<spine lane=\"-300\" offset=\"0s\"/></asset-clip>"}) {
        SCOPED_TRACE(spine);
        const auto r = read(p, document_with(spine));
        // A value of twenty nines does not fit in 64 bits, and unlike 300 or 2000000000 it does
        // not make the reader refuse the document.
        if (spine.find("99999") != std::string::npos) {
            EXPECT_TRUE(r.has_value());
            continue;
        }
        EXPECT_EQ(r, std::unexpected(base::MediaError::limit("a lane number is out of range")));
    }
    // Each lane of 256 is accepted by itself, but three nested storylines add up to 768. That is
    // refused by the bound on tracks, with a different message from the one for a single lane out
    // of range.
    std::string lanes;
    for (int i = 0; i < 3; ++i) lanes += "<spine lane=\"256\">";
    lanes += "<transition duration=\"1s\"/>";
    for (int i = 0; i < 3; ++i) lanes += "</spine>";
    EXPECT_EQ(read(p, document_with(lanes)),
              std::unexpected(base::MediaError::limit("too many tracks")));

    // The read must succeed although the transition's name is unknown and "r9" names no asset.
    // Four clips use "r2" but only three are placed below: the connected one without a lane is
    // left out, as is the "r9" clip.
    ASSERT_TRUE(
        read(p,
             document_with(
                 clip + "<asset-clip ref=\"r2\" lane=\"2\" offset=\"2s\" duration=\"1s\"/>"
                        "<asset-clip ref=\"r2\" lane=\"-1\" offset=\"2s\" duration=\"1s\"/>"
                        "<asset-clip ref=\"r2\" offset=\"2s\" duration=\"1s\"/>"
                        "</asset-clip><transition name=\"Star\" offset=\"4.5s\" duration=\"1s\"/>"
                        "<asset-clip ref=\"r9\" offset=\"5s\" duration=\"1s\"/>"))
            .has_value());
    const document::Sequence& s = active_sequence(p);
    // The lane -1 clip's picture finds V1 taken and goes to V2; sound fills A1, then A2 for
    // the lane 2 clip and A3 for the lane -1 clip, which starts looking at A2.
    EXPECT_EQ(clips_per_track(s.video_tracks), (std::vector<std::size_t>{1, 1, 1}));
    EXPECT_EQ(clips_per_track(s.audio_tracks), (std::vector<std::size_t>{1, 1, 1}));
    // Index 2 is V3, where lane 2 puts the clip. Its offset of 2 s counts from a parent that
    // starts at 0 s.
    EXPECT_EQ((*s.video_tracks)[2]->clips[0].start(), (Time{2, 1}));
    EXPECT_EQ((*(*s.video_tracks)[0]->transitions)[0]->kind.other, "Star");
    // The transition covers 4.5 s to 5.5 s and so centres on 5 s, the end of the first clip. It is
    // kept although no clip follows it, and its unknown name is kept in `other`.
    EXPECT_EQ((*(*s.video_tracks)[0]->transitions)[0]->at, (Time{5, 1}));

    // A frame duration, in lowest terms, gives a rate from 0.01 to 1000 frames a second whose
    // terms fit 32 bits; any other leaves the format without one and the sequence at 25/1.
    const std::pair<const char*, document::FrameRate> durations[] = {
        {"1001/30000s", {30000, 1001}}, {"2/60s", {30, 1}},  {"1/1000s", {1000, 1}},
        {"100s", {1, 100}},             {"1.5s", {2, 3}},    {"4294967296/2147483648s", {1, 2}},
        {"1/1001s", {25, 1}},           {"101s", {25, 1}},   {"0s", {25, 1}},
        {"-1/30s", {25, 1}},            {"4294967296s", {25, 1}},
    };
    // The rate is the inverse of the duration: 1.5 s is 3/2 and gives 2/3. 4294967296/2147483648
    // has terms too big for 32 bits but reduces to 2/1, so it gives 1/2. 1/1001s would be 1001
    // frames a second and 101s would be 1/101, just outside the range at either end.
    for (const auto& [duration, rate] : durations) {
        SCOPED_TRACE(duration);
        std::string text = document_with("");
        const std::string given = "frameDuration=\"1/25s\"";
        text.replace(text.find(given), given.size(), "frameDuration=\"" + std::string(duration) + "\"");
        const auto r = read(p, text);
        ASSERT_TRUE(r.has_value()) << r.error().text();
        EXPECT_EQ(active_sequence(p).video.rate, rate);
    }

    EXPECT_EQ(read(p, "<xmeml version=\"5\"/>"),
              std::unexpected(base::MediaError::parse("not an FCPXML document")));
    // The root is right and a project element is there, but a project without a sequence counts as
    // none.
    EXPECT_EQ(read(p, "<fcpxml><project/></fcpxml>"),
              std::unexpected(base::MediaError::parse("the file has no project")));
    // The time parser's error must come out unchanged, so it is compared with what `parse_time`
    // itself returns for the same text.
    const auto bad_time = read(p, document_with("<gap offset=\"abc\" duration=\"1s\"/>"));
    ASSERT_FALSE(bad_time.has_value());
    EXPECT_EQ(bad_time.error(), base::parse_time("abc").error());
}

// A transition's kind from words of its name, tested in a fixed order; every kind the writer
// names reads back as itself.
TEST(Fcpxml, TransitionKindsFromTheirNames) {
    using document::TransitionType;
    // Names that hold several of the words fix the order of the tests: black comes before white
    // and wipe, push before slide, and zoom before iris. Case does not matter, and an empty name
    // means a cross dissolve. A name with none of the words becomes `Other` and is the one case
    // here that keeps its text in `other`.
    const struct {
        const char* name;
        TransitionType type;
        const char* other;
    } cases[] = {
        {"Cross Dissolve", TransitionType::CrossDissolve, ""},
        {"", TransitionType::CrossDissolve, ""},
        {"Fade To Color", TransitionType::DipToBlack, ""},
        {"Black White Wipe", TransitionType::DipToBlack, ""},
        {"Fade To White", TransitionType::DipToWhite, ""},
        {"Band Wipe", TransitionType::Wipe, ""},
        {"Push", TransitionType::Push, ""},
        {"Slide Push", TransitionType::Push, ""},
        {"SLIDE", TransitionType::Slide, ""},
        {"Zoom", TransitionType::Zoom, ""},
        {"Circle", TransitionType::Iris, ""},
        {"Iris Zoom", TransitionType::Zoom, ""},
        {"Page Curl", TransitionType::Other, "Page Curl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        // The transition runs from 1.5 s to 2.5 s, centred on the cut at 2 s between the two
        // clips.
        ASSERT_TRUE(read(p, document_with("<asset-clip ref=\"r2\" offset=\"0s\" duration=\"2s\"/>"
                                          "<transition name=\"" +
                                          std::string(c.name) +
                                          "\" offset=\"1.5s\" duration=\"1s\"/>"
                                          "<asset-clip ref=\"r2\" offset=\"2s\" duration=\"2s\"/>"))
                        .has_value());
        const auto& transitions = *(*active_sequence(p).video_tracks)[0]->transitions;
        ASSERT_EQ(transitions.size(), 1u);
        EXPECT_EQ(transitions[0]->kind.type, c.type);
        EXPECT_EQ(transitions[0]->kind.other, c.other);
    }
}

// An asset's format gives its media item's frame size, each side at most 16384.
TEST(Fcpxml, AnAssetsFormatGivesItsFrameSize) {
    std::string text = document_with("<asset-clip ref=\"r2\" offset=\"0s\" duration=\"2s\"/>");
    // Replaces the first match only. If `from` is not in the text, `replace` throws for the bad
    // position, so a change to the document's wording cannot pass unnoticed.
    const auto change = [&](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    change("<asset id=\"r2\"", "<format id=\"r3\" frameDuration=\"1/50s\" width=\"20000\" "
                               "height=\"17000\"/><asset id=\"r2\" format=\"r3\"");
    Project p;
    const auto r = read(p, text);
    ASSERT_TRUE(r.has_value()) << r.error().text();
    const auto& media = *p.timeline.media;
    ASSERT_EQ(media.size(), 1u);
    // Each side is held to the bound by itself, 20000 and 17000 both becoming 16384, so the shape
    // of the frame is not kept.
    EXPECT_EQ(media[0]->width, 16384u);
    EXPECT_EQ(media[0]->height, 16384u);
    EXPECT_EQ(media[0]->rate, (document::FrameRate{50, 1}));
}

// Dissolves of the storyline come back at their cuts with their alignment; what the document
// has no place for is counted.
TEST(Fcpxml, TransitionsComeBackAtTheirCuts) {
    using document::TransitionAlignment;
    Project p = one_item_project("Cuts", {25, 1}, "/m/a.mov", Time{60, 1}, 2);
    auto& s = document::make_mut(document::make_mut(p.timeline.sequences).front());
    auto& videos = document::make_mut(s.video_tracks);
    videos.push_back(document::share(document::Track::create(90, TrackKind::Video, "V2")));
    auto& audios = document::make_mut(s.audio_tracks);
    // Adds audio tracks until there are two, however many the fixture made; the ids follow the
    // list's size so that they differ.
    while (audios.size() < 2)
        audios.push_back(
            document::share(document::Track::create(91 + audios.size(), TrackKind::Audio, "A")));
    // One counter serves clips and transitions alike, so no two of them share an id.
    std::uint64_t id = 200;
    const auto add = [&](document::Track& track, Time start, TransitionAlignment alignment,
                         bool with_transition) {
        // A failed ASSERT here leaves only the lambda, and the test carries on with its next step.
        ASSERT_TRUE(track
                        .insert_clip(document::Clip::create(id++, document::MediaSource{100}, start,
                                                            Time{2, 1}))
                        .has_value());
        if (!with_transition) return;
        document::Transition t;
        t.id = id++;
        t.at = start;
        // At 25 frames a second this is 10 frames, so a centred transition has 5 whole frames on
        // each side of its cut.
        t.duration = Time{2, 5};
        t.alignment = alignment;
        if (track.kind == TrackKind::Audio) t.kind.type = document::TransitionType::CrossFade;
        document::make_mut(track.transitions).push_back(document::share(t));
    };
    auto& v1 = document::make_mut(videos[0]);
    // The four clips run without gaps from 0 s to 8 s. The transitions cover 0 to 0.4 s, 2 to 2.4
    // s, 3.6 to 4 s and 5.8 to 6.2 s. The first has no clip before it, so it also tests a
    // transition at the very start of the track.
    add(v1, Time{0, 1}, TransitionAlignment::StartAtCut, true);
    add(v1, Time{2, 1}, TransitionAlignment::StartAtCut, true);
    add(v1, Time{4, 1}, TransitionAlignment::EndAtCut, true);
    add(v1, Time{6, 1}, TransitionAlignment::Center, true);
    add(document::make_mut(videos[1]), Time{1, 1}, TransitionAlignment::Center, true);
    // The first audio track's fade at 2 s goes with the storyline's dissolve; the others do not.
    add(document::make_mut(audios[0]), Time{2, 1}, TransitionAlignment::StartAtCut, true);
    // The storyline has no cut at 5 s or, for the next line, at 3 s, so these two fades have
    // nothing to go with and account for the first warning.
    add(document::make_mut(audios[0]), Time{5, 1}, TransitionAlignment::Center, true);
    add(document::make_mut(audios[1]), Time{3, 1}, TransitionAlignment::Center, true);
    // A copy, because `s` refers into the project's list of sequences and the read below adds to
    // that list.
    const document::Sequence original = s;

    const auto w = write_fcpxml(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(w.has_value());
    expect_valid(w->text);
    EXPECT_EQ(
        w->warnings,
        (std::vector<std::string>{
            "Audio transitions that go with no transition of the first video track were left out.",
            "Transitions on video tracks above the first were left out."}));
    ASSERT_TRUE(read(p, w->text).has_value());
    const document::Sequence& back = active_sequence(p);
    const auto facts = [](const document::TransitionList& list) {
        std::vector<std::tuple<Time, Time, TransitionAlignment>> out;
        for (const auto& t : *list) out.emplace_back(t->at, t->duration, t->alignment);
        return out;
    };
    // The first audio track is then compared with the video list as well. Each storyline dissolve
    // comes back on both, even at 4 s and 6 s where the audio had no fade of its own.
    EXPECT_EQ(facts((*back.video_tracks)[0]->transitions),
              facts((*original.video_tracks)[0]->transitions));
    EXPECT_EQ(facts((*back.audio_tracks)[0]->transitions),
              facts((*original.video_tracks)[0]->transitions));
}

// A spine of transitions in a row, as many as the file may hold clips, is read in one pass
// (each looking for its cut among all the rest would not finish): every one lands at the cut
// of the clip after the row, or after the clip before it when nothing follows. One more is
// refused.
TEST(Fcpxml, TransitionsInARowAreBoundedLikeClips) {
    // This is the same default limit that `read` passes on, so the row is exactly as long as it
    // may be.
    const std::uint64_t most = base::MediaLimits{}.max_clips;
    std::string row;
    for (std::uint64_t i = 0; i < most; ++i) row += "<transition offset=\"4s\" duration=\"1s\"/>";
    const std::string first = "<asset-clip ref=\"r2\" offset=\"0s\" duration=\"5s\"/>";
    const std::string second = "<asset-clip ref=\"r2\" offset=\"5s\" duration=\"3s\"/>";
    // The cut is at 5 s in all three cases: where the first clip ends and the second begins, where
    // the first ends with nothing after it, and where the second begins with nothing before it.
    // The transitions' own times, centred on 4.5 s, do not decide it.
    for (const auto& [spine, cut] :
         {std::pair{first + row + second, Time{5, 1}}, std::pair{first + row, Time{5, 1}},
          std::pair{row + second, Time{5, 1}}}) {
        Project p;
        const auto r = read(p, document_with(spine));
        ASSERT_TRUE(r.has_value()) << r.error().text();
        const document::TransitionList& video = (*active_sequence(p).video_tracks)[0]->transitions;
        ASSERT_EQ(video->size(), most);
        EXPECT_EQ((*video)[0]->at, cut);
        EXPECT_EQ(video->back()->at, cut);
        // Each transition also gives one on the audio track. Together that is twice the limit and
        // still accepted, so what is bounded is the elements in the file and not the transitions
        // made from them.
        EXPECT_EQ((*active_sequence(p).audio_tracks)[0]->transitions->size(), most);
    }
    Project p;
    EXPECT_EQ(read(p, document_with(first + row + "<transition duration=\"1s\"/>" + second)),
              std::unexpected(base::MediaError::limit("too many transitions")));
}

// A clip element's sound is what its story holds: its own audio element, or one a connected
// clip below it holds in a gap, at that element's place and only within the clip's window.
TEST(Fcpxml, ClipsTakeTheirSoundFromWhereTheFilePutsIt) {
    // The numbers in each expected fact are the track, the start, the length and the start within
    // the source, the last three in frames at 25 a second.
    struct Case {
        const char* name;
        std::string spine;
        std::vector<ClipFact> clips;
    };
    const std::string path = "/m/a.mov";
    // In the second case the sound starts 1 s in (frame 25), takes its source from 2 s (frame 50),
    // and its 100 s are cut to the 4 s left in the clip (100 frames). In the third the lower clip
    // lies at 5 s for 5 s (125 and 125), and its start of 6 s gives source frame 150. That sound
    // goes to the second audio track.
    const Case cases[] = {
        {"picture only",
         "<clip duration=\"5s\"><video ref=\"r2\" duration=\"100s\"/></clip>",
         {{TrackKind::Video, 0, 0, 125, 0, path}}},
        {"its own sound",
         "<clip duration=\"5s\"><video ref=\"r2\" duration=\"100s\"/>"
         "<audio ref=\"r2\" offset=\"1s\" start=\"2s\" duration=\"100s\"/></clip>",
         {{TrackKind::Video, 0, 0, 125, 0, path}, {TrackKind::Audio, 0, 25, 100, 50, path}}},
        {"split below it",
         "<clip duration=\"10s\"><video ref=\"r2\" duration=\"100s\"/>"
         "<clip lane=\"-1\" offset=\"5s\" start=\"6s\" duration=\"5s\"><gap offset=\"0s\" "
         "duration=\"100s\">"
         "<audio lane=\"-1\" ref=\"r2\" duration=\"100s\"/></gap></clip></clip>",
         {{TrackKind::Video, 0, 0, 250, 0, path}, {TrackKind::Audio, 1, 125, 125, 150, path}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        const auto r = read(p, document_with(c.spine));
        ASSERT_TRUE(r.has_value()) << r.error().text();
        EXPECT_TRUE(r->warnings.empty());
        EXPECT_EQ(clip_facts(p), c.clips);
    }
}

// Text nested `levels` deep below the root element.
std::string nested(int levels) {
    std::string text = "<fcpxml>";
    for (int i = 0; i < levels; ++i) text += "<a>";
    for (int i = 0; i < levels; ++i) text += "</a>";
    return text + "</fcpxml>";
}

// Under the import's limits.
TEST(Fcpxml, HostileDocuments) {
    const base::MediaLimits limits = timeline_limits(TimelineFormat::Fcpxml);
    // Hides the outer `read` so that every call in this test goes by the import's own limits and
    // not the defaults.
    const auto read = [&](Project& p, const std::string& text) {
        return read_fcpxml(p, text, limits);
    };
    Project p;
    // The root is not counted: 64 levels below it are parsed, and the read then fails only for
    // want of a project. One more level is refused as too deep.
    EXPECT_EQ(read(p, nested(64)),
              std::unexpected(base::MediaError::parse("the file has no project")));
    EXPECT_EQ(read(p, nested(65)),
              std::unexpected(base::MediaError::limit("the XML nests too deeply")));
    std::string opens = "<fcpxml>";
    while (opens.size() < (64u << 20)) opens += "<a>";
    // Cuts the text to exactly 64 MiB, which leaves the last tag broken off. The depth error must
    // still be the one reported, ahead of any about unclosed or broken tags.
    opens.resize(64u << 20);
    EXPECT_EQ(read(p, opens), std::unexpected(base::MediaError::limit("the XML nests too deeply")));

    // Elements of 16 bytes fit the parser's memory; empty ones of 4 bytes, far fewer than the
    // node limit, do not, after a document type declaration too.
    const std::string costly = "the XML takes more memory than a file of its size may";
    std::string roomy = "<fcpxml>";
    std::string dense = "<fcpxml>";
    // Both texts hold the same number of elements, so only the bytes spent on each differ. The
    // larger text passes and the smaller is refused, because the memory allowed grows with the
    // size of the text.
    for (int i = 1; i < 2000000; ++i) roomy += "<abcdefghijklm/>", dense += "<a/>";
    EXPECT_EQ(read(p, roomy + "</fcpxml>"),
              std::unexpected(base::MediaError::parse("the file has no project")));
    EXPECT_EQ(read(p, dense + "</fcpxml>"), std::unexpected(base::MediaError::limit(costly)));
    // The apostrophes test how the declaration's end is found. If the one in the comment were
    // taken for an opening quote, it would close inside the entity's value, and the double quote
    // after it would stay open to the end of the text.
    EXPECT_EQ(read(p, "<!DOCTYPE fcpxml [<!-- don't --><!ENTITY e \"'\">]>" + dense + "</fcpxml>"),
              std::unexpected(base::MediaError::limit(costly)));
}

TEST(Fcpxml, EntitiesAreNeitherExpandedNorFetched) {
#if LUMORA_TEST_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves address space of its own";
#endif
    ScratchDir dir;
    write_file(dir / "secret.txt", "SECRET");
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero, so the system picks a free one. It can be read with `getsockname`
    // only after this call, and the document below needs it.
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port));

    // Each level names the one below it ten times, so `lol9` would expand to 10^9 copies of three
    // letters, about 3 GB.
    std::string bomb = "<!DOCTYPE fcpxml [<!ENTITY lol \"lol\">";
    for (int i = 1; i <= 9; ++i)
        bomb += "<!ENTITY lol" + std::to_string(i) + " \"" + [&] {
            std::string ten;
            for (int k = 0; k < 10; ++k)
                ten += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
            return ten;
        }() + "\">";
    bomb += "<!ENTITY file SYSTEM \"file://" + (dir / "secret.txt").string() + "\">";
    bomb += "<!ENTITY net SYSTEM \"http://127.0.0.1:" + port + "/a.dtd\"> %net;]>";
    const std::string text =
        "<?xml version=\"1.0\"?>\n" + bomb +
        "<fcpxml><project name=\"&lol9;&file;&net;\"><sequence/></project></fcpxml>";
    // The limit is 256 MiB, far less than the expansion would need. The function hands back a
    // string in either case, so a refusal would show its message in the comparison below.
    const std::string out = base::test::run_limited(std::uint64_t{256} << 20, [&] {
        Project q;
        const auto r = read(q, text);
        return r ? active_sequence(q).name : r.error().text();
    });
    // The references come back as plain text: none is replaced by its entity's value, and the
    // secret file's content does not appear.
    EXPECT_EQ(out, "&lol9;&file;&net;");
    pollfd wait{server, POLLIN, 0};
    // A connection is completed by the system and queued even though nothing here accepts it, and
    // the socket would then be readable. The read has already finished, so a wait of zero is
    // enough, and 0 means that nothing is queued.
    EXPECT_EQ(::poll(&wait, 1, 0), 0) << "a connection reached the listening socket";
    ::close(server);
}

TEST(Fcpxml, TheSelfTestPathAddsOneSequence) {
    ScratchDir dir;
    Project p = fixture_project();
    const auto w = write_timeline_file(p, TimelineFormat::Fcpxml, dir / "timeline.fcpxml");
    ASSERT_TRUE(w.has_value()) << w.error();
    const std::size_t before = p.timeline.sequences->size();
    const auto r = read_timeline_file(p, dir / "timeline.fcpxml");
    ASSERT_TRUE(r.has_value()) << r.error();
    // Reading into the project that wrote the file adds a sequence and replaces none.
    EXPECT_EQ(p.timeline.sequences->size(), before + 1);
    // A bundle folder is read through its Info.fcpxml; an FCPXML text named .xml reads as one.
    std::filesystem::create_directory(dir / "Show.fcpxmld");
    std::filesystem::copy_file(dir / "timeline.fcpxml", dir / "Show.fcpxmld" / "Info.fcpxml");
    std::filesystem::copy_file(dir / "timeline.fcpxml", dir / "a.xml");
    EXPECT_TRUE(read_timeline_file(p, dir / "Show.fcpxmld").has_value());
    EXPECT_TRUE(read_timeline_file(p, dir / "a.xml").has_value());
    // The first read, the bundle folder and the .xml copy add one sequence each, though all three
    // hold the same document.
    EXPECT_EQ(p.timeline.sequences->size(), before + 3);
}

}  // namespace
}  // namespace interchange
