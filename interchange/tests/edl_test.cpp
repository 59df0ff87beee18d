/*
 * Checks write_edl and read_edl, mostly by writing a project's active sequence as an edit decision
 * list and reading the text back into the same project. read_edl adds a new sequence, so a test
 * takes the facts of the original clips first, then sets p.active to the result and compares. The
 * remaining tests read hand-written lists or sample files and check the rules for channels,
 * speeds, dissolves and warnings, and the limits on events, clips, markers, warnings and
 * timecodes. Times are compared as exact fractions, while speeds, which the writer puts down to
 * one decimal, may need a tolerance.
 */
#include "interchange/edl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/desktop_locale.hpp"
#include "base/testing/scratch_dir.hpp"
#include "base/text_file.hpp"
#include "base/timecode.hpp"
#include "caption_testing.hpp"
#include "interchange/timeline_files.hpp"
#include "interchange/timeline_limits.hpp"
#include "timeline_fixture.hpp"

namespace interchange {
namespace {

using base::Time;
using document::Project;
using document::TrackKind;
using namespace interchange::test;

std::int64_t length_frames(const document::Sequence& s) {
    return base::time_to_frames(s.video.rate.num, s.video.rate.den,
                                document::Sequence::duration(s.video_tracks, s.audio_tracks), true);
}

std::size_t clip_count(const document::TrackList& tracks) {
    std::size_t n = 0;
    for (const auto& t : *tracks) n += t->clips.size();
    return n;
}

// A project whose active sequence has the rate an EDL is read at.
Project project_at(document::FrameRate rate) {
    document::VideoFormat video;
    video.width = 1920;
    video.height = 1080;
    video.rate = rate;
    return Project::with_sequence("Main", video);
}

// The fixture starts at frame 108000 of 30000/1001. Drop-frame numbering has 107892 frames in an
// hour, so that is 01:00:00;00 and 108 more frames, or 01:00:03;18. A dissolve takes two lines
// with one number: a cut of no length that names the outgoing reel, then the D line with its
// length in frames. Event 5 plays 120 source frames in 60 backwards, hence twice 29.97 with a
// minus sign, -59.9. The lost shot has no path, so its event has no SOURCE FILE line.
TEST(Edl, WritesItsLinesByteForByte) {
    const Project p = fixture_project();
    const auto written = write_edl(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->text,
              "TITLE: Fixture & <Cut>\n"
              "FCM: DROP FRAME\n"
              "\n"
              "001  INTERVIE A     C        00:00:01;00 00:00:04;10 01:00:03;18 01:00:06;28\n"
              "* FROM CLIP NAME: Interview A\n"
              "* SOURCE FILE: /media/interview_a.mov\n"
              "\n"
              "002  MUSIC    A2    C        00:00:00;00 00:00:10;00 01:00:03;18 01:00:13;18\n"
              "* FROM CLIP NAME: Music\n"
              "* SOURCE FILE: /media/music.wav\n"
              "\n"
              "003  INTERVIE V     C        00:00:01;00 00:00:04;10 01:00:03;18 01:00:06;28\n"
              "* FROM CLIP NAME: Interview A\n"
              "* SOURCE FILE: /media/interview_a.mov\n"
              "\n"
              "004  INTERVIE V     C        00:00:04;10 00:00:04;10 01:00:06;28 01:00:06;28\n"
              "004  BROLL    V     D    010 00:00:00;12 00:00:03;22 01:00:06;28 01:00:10;08\n"
              "* FROM CLIP NAME: Interview A\n"
              "* TO CLIP NAME: B roll\n"
              "* SOURCE FILE: /media/b roll.mov\n"
              "\n"
              "005  BROLL    V     C        00:00:10;00 00:00:14;00 01:00:10;08 01:00:12;08\n"
              "M2   BROLL    -59.9                00:00:10;00\n"
              "* FROM CLIP NAME: B roll\n"
              "* SOURCE FILE: /media/b roll.mov\n"
              "\n"
              "006  BROLL    V     C        00:00:14;00 00:00:14;00 01:00:12;08 01:00:12;08\n"
              "006  LOSTSHOT V     D    008 00:00:00;00 00:00:01;10 01:00:12;08 01:00:13;18\n"
              "* FROM CLIP NAME: B roll\n"
              "* TO CLIP NAME: Lost shot\n"
              "\n"
              "* LOC: 01:00:04;18 WHITE Intro\n"
              "* LOC: 01:00:08;18 WHITE Middle\n");
    EXPECT_EQ(written->warnings,
              std::vector<std::string>{
                  "Only video track 1 fits in an EDL; the tracks above it were left out."});
}

// Qt sets the C locale from the desktop: the speed lines keep their point under a comma locale.
TEST(Edl, WritesTheSameLinesUnderEveryDesktopLocale) {
    const Project p = fixture_project();
    const auto in_c = write_edl(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(in_c.has_value());
    // Without a speed line in the text there would be no decimal point to compare, and the test
    // would pass for nothing.
    ASSERT_NE(in_c->text.find("\nM2 "), std::string::npos);
    for (const char* locale : base::test::kDesktopLocales) {
        const base::test::DesktopLocale desktop(locale);
        const auto written = write_edl(p.timeline.media, p.timeline.sequences, p.active);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->text, in_c->text) << locale;
    }
}

TEST(Edl, ReadsBackWhatTheFixtureWrote) {
    Project p = fixture_project();
    const auto written = write_edl(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(written.has_value());
    // Takes the facts that a list can carry: the first video track, four audio tracks and enabled
    // clips. This has to come before p.active changes, because clip_facts looks at the active
    // sequence.
    const auto before = clip_facts(p, {.video_tracks = 1, .audio_tracks = 4, .enabled_only = true});
    const std::size_t media_before = p.timeline.media->size();
    // The list is read into the project it came from, so clips can find their media items again
    // and only the lost shot adds one.
    const auto read = read_edl(p, written->text, {}, {1920, 1080, {30000, 1001}});
    ASSERT_TRUE(read.has_value()) << read.error().text();
    EXPECT_TRUE(read->warnings.empty());
    p.active = read->sequence;
    const document::Sequence& s = active_sequence(p);
    EXPECT_EQ(s.name, "Fixture & <Cut>");
    EXPECT_TRUE(s.video.drop_frame);
    // The sequence starts where the first event records, 01:00:03;18.
    EXPECT_EQ(s.start_frame, 108000);
    // The missing media item comes back as a new item named by the clip, not openable.
    EXPECT_EQ(p.timeline.media->size(), media_before + 1);
    EXPECT_EQ(p.timeline.media->back()->path, "Lost shot");
    // Speeds go by reel: both clips of the B roll reel play at the reversed clip's speed.
    auto after = clip_facts(p);
    ASSERT_EQ(after.size(), before.size());
    // The speed line says 59.9, so the ratio comes back as 59.9 / 29.97, about 1.9987, and not as
    // 2.
    EXPECT_NEAR(after[2].ratio, 59.9 * 1001 / 30000, 1e-12);
    EXPECT_TRUE(after[2].reverse);
    // Puts the original speeds back, and clears the path where the original had none, so that the
    // comparison below covers the remaining facts exactly.
    for (std::size_t i = 0; i < after.size(); ++i) {
        after[i].ratio = before[i].ratio;
        after[i].reverse = before[i].reverse;
        if (before[i].path.empty()) after[i].path.clear();
    }
    EXPECT_EQ(after, before);
    const auto& v1 = *s.video_tracks->front();
    ASSERT_EQ(v1.transitions->size(), 2u);
    const Frames f{s.video.rate};
    EXPECT_EQ((*v1.transitions)[0]->at, f(100));
    EXPECT_EQ((*v1.transitions)[0]->duration, f(10));
    // Clips of 100, 100 and 60 frames stand before the second dissolve, which puts it at frame
    // 260.
    EXPECT_EQ((*v1.transitions)[1]->at, f(260));
    EXPECT_EQ((*v1.transitions)[1]->kind.type, document::TransitionType::CrossDissolve);
    EXPECT_EQ((*v1.transitions)[1]->alignment, document::TransitionAlignment::StartAtCut);
    ASSERT_EQ(s.markers->size(), 2u);
    // 01:00:08;18 is frame 108150, which is 150 after the start.
    EXPECT_EQ((*s.markers)[1]->time, f(150));
    EXPECT_EQ((*s.markers)[1]->name, "Middle");
}

TEST(Edl, RandomSequencesReadBack) {
    // The project is made from the seed alone, so a failure can be repeated from the number in the
    // trace.
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Project p = random_project(seed);
        const auto written = write_edl(p.timeline.media, p.timeline.sequences, p.active);
        const document::Sequence& original = active_sequence(p);
        auto before = clip_facts(p, {.video_tracks = 1, .audio_tracks = 4});
        // A sequence may come out with nothing a list can hold. The writer must then refuse with
        // this exact error; there is no text to read back.
        if (before.empty()) {
            EXPECT_EQ(written, std::unexpected(base::MediaError::invalid(
                                   "the sequence has no clip that an EDL can hold")));
            continue;
        }
        ASSERT_TRUE(written.has_value());
        const auto read = read_edl(p, written->text, {}, {1280, 720, original.video.rate});
        ASSERT_TRUE(read.has_value()) << read.error().text();
        // read_edl appends its sequence, so the copy is the last one.
        const document::Sequence& copy = *p.timeline.sequences->back();
        // Only rates with a numerator divisible by 30000, such as 30000/1001 or 60000/1001, keep
        // the drop-frame flag; 24000/1001 loses it.
        EXPECT_EQ(copy.video.drop_frame,
                  original.video.drop_frame && original.video.rate.num % 30000 == 0);
        // Start frames differ by where the first event records; absolute frames agree.
        const std::int64_t first = std::ranges::min_element(before, {}, &ClipFact::start)->start;
        EXPECT_EQ(copy.start_frame, first);
        p.active = read->sequence;
        auto after = clip_facts(p);
        ASSERT_EQ(after.size(), before.size());
        // Each event has its own speed line, in frames a second to one decimal.
        EXPECT_TRUE(read->warnings.empty()) << read->warnings.front();
        for (std::size_t i = 0; i < after.size(); ++i) {
            // One decimal is off by at most 0.05 frames a second; divided by the rate this is the
            // error of the ratio, 0.002 at 25.
            EXPECT_NEAR(after[i].ratio, before[i].ratio, 0.05 / copy.video.rate.fps()) << i;
            after[i].ratio = before[i].ratio;
        }
        EXPECT_EQ(after, before);
        const auto& in = *original.video_tracks->front()->transitions;
        const auto& out = *copy.video_tracks->front()->transitions;
        ASSERT_EQ(out.size(), in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            // A transition's time counts from the start of its sequence. The two sequences may
            // start at different frames, so the start frame is added on both sides before
            // comparing.
            EXPECT_EQ(out[i]->at + Frames{copy.video.rate}(copy.start_frame),
                      in[i]->at + Frames{copy.video.rate}(original.start_frame));
            EXPECT_EQ(out[i]->duration, in[i]->duration);
        }
        EXPECT_EQ(copy.markers->size(), original.markers->size());
    }
}

TEST(Edl, LineBreaksInNamesStayInTheirLine) {
    Project p = fixture_project();
    auto& media = document::make_mut(p.timeline.media);
    // All items get the same name and path. The name has a line feed, a carriage return and
    // U+2028, and the path holds a whole event line after a line feed, which would count as an
    // event if it were written as it stands.
    for (auto& item : media) {
        auto& m = document::make_mut(item);
        m.name = "a\nb\rc\u2028d";
        m.path =
            "/media/x\n002  EVIL V     C        00:00:00:00 00:00:01:00 00:00:00:00 "
            "00:00:01:00\u2029.mov";
    }
    const auto written = write_edl(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(written.has_value());
    base::test::ScratchDir dir;
    base::test::write_file(dir / "a.edl", written->text);
    // Counts lines that begin with three digits and two spaces, but not cuts whose source and
    // record spans are both empty, since those are the outgoing halves of dissolves. Four cuts and
    // two dissolve lines make 6.
    const auto events = base::test::run_command(
        "awk '/^[0-9][0-9][0-9]  / && !($4 == \"C\" && $5 == $6 && $7 == $8)' " +
        (dir / "a.edl").string() + " | wc -l");
    EXPECT_EQ(events.output, "6\n");
    const std::size_t clips =
        clip_facts(p, {.video_tracks = 1, .audio_tracks = 4, .enabled_only = true}).size();
    EXPECT_EQ(clips, 6u);
    const auto read = read_edl(p, written->text, {}, {1920, 1080, {30000, 1001}});
    ASSERT_TRUE(read.has_value());
    p.active = read->sequence;
    EXPECT_EQ(clip_facts(p).size(), clips);
    // Each of the three breaks became one space.
    EXPECT_EQ((*active_sequence(p).video_tracks)[0]->clips[0]->name, "a b c d");
}

// A camera's numbered files all begin "INTERVIE": each still gets a reel of its own, and the
// writer finishes (trying every number from 2 for each file would not), so every clip reads back
// with its own media.
TEST(Edl, ManyMediaWhoseNamesBeginAlikeGetReelsOfTheirOwn) {
    Project p = project_at({25, 1});
    auto& s = document::make_mut(document::make_mut(p.timeline.sequences).front());
    auto& v1 = document::make_mut(document::make_mut(s.video_tracks)[0]);
    // At 25 frames a second 60000 clips of one frame run for 40 minutes, and the count stays below
    // the limit of 100000 events.
    constexpr std::int64_t files = 60000;
    for (std::int64_t i = 0; i < files; ++i) {
        document::MediaItem item;
        // Media take the ids 100 to 60099 and clips those from 60100 on, so the two ranges do not
        // meet.
        item.id = 100 + std::uint64_t(i);
        item.name = "Interview_" + std::to_string(i) + ".mov";
        item.path = "/m/" + std::to_string(i) + ".mov";
        document::make_mut(p.timeline.media).push_back(document::share(item));
        ASSERT_TRUE(v1.insert_clip(document::Clip::create(100 + files + std::uint64_t(i),
                                                          document::MediaSource{item.id},
                                                          Time{i, 25}, Time{1, 25}))
                        .has_value());
    }
    const auto written = write_edl(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(written.has_value());
    const auto read = read_edl(p, written->text, {}, {1920, 1080, {25, 1}});
    ASSERT_TRUE(read.has_value()) << read.error().text();
    p.active = read->sequence;
    // Built once, as a search of the media list for each clip could take 60000 times 60000 steps.
    std::unordered_map<std::uint64_t, std::string> paths;
    for (const auto& item : *p.timeline.media) paths.emplace(item->id, item->path.string());
    const document::Track& back = *(*active_sequence(p).video_tracks)[0];
    ASSERT_EQ(back.clips.size(), std::size_t(files));
    std::size_t i = 0;
    for (const document::ClipRef clip : back.clips) {
        const auto* source = std::get_if<document::MediaSource>(&clip->source);
        ASSERT_TRUE(source) << i;
        ASSERT_EQ(paths[source->media], "/m/" + std::to_string(i++) + ".mov");
    }
}

// Media whose names begin alike, or spell black, get reels of their own, so that every clip
// reads back with its own media and speed.
TEST(Edl, ReelsNameOneSourceEach) {
    Project p = project_at({25, 1});
    auto& s = document::make_mut(document::make_mut(p.timeline.sequences).front());
    auto& v1 = document::make_mut(document::make_mut(s.video_tracks)[0]);
    // The first, second and fourth names all shorten to INTERVIE, and the third is the word that a
    // reader takes for a black source.
    const char* names[] = {"Interview A", "Interview B", "Black", "interview_a2"};
    for (std::uint64_t i = 0; i < std::size(names); ++i) {
        document::MediaItem item;
        item.id = 100 + i;
        item.name = names[i];
        item.path = "/m/" + std::to_string(i) + ".mov";
        document::make_mut(p.timeline.media).push_back(document::share(item));
        auto clip = document::Clip::create(200 + i, document::MediaSource{item.id},
                                           Time{std::int64_t(i), 1}, Time{1, 1});
        // Speeds of 1 to 4 are 25, 50, 75 and 100 frames a second, whole numbers that one decimal
        // holds, so the ratios below are compared without a tolerance.
        clip.speed.ratio = double(i + 1);
        ASSERT_TRUE(v1.insert_clip(clip).has_value());
    }
    const auto written = write_edl(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(written.has_value());
    // The first comer keeps the plain reel; later ones give up their last letter for a number from
    // 2, or append it if there is room, as BLACK2 does. The space at the end of each pattern makes
    // sure the reel ends there.
    for (const char* reel : {"001  INTERVIE ", "002  INTERVI2 ", "003  BLACK2 ", "004  INTERVI3 "})
        EXPECT_NE(written->text.find(reel), std::string::npos) << reel;
    const auto read = read_edl(p, written->text, {}, {1920, 1080, {25, 1}});
    ASSERT_TRUE(read.has_value());
    p.active = read->sequence;
    const auto facts = clip_facts(p);
    ASSERT_EQ(facts.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(facts[i].path, "/m/" + std::to_string(i) + ".mov");
        EXPECT_EQ(facts[i].ratio, double(i + 1));
    }
}

// A name of hyphens alone gives AX. Otherwise spaces and dots go, letters become capitals,
// underscores stay and the rest is cut to eight characters: "my clip.mov" becomes MYCLIPMOV, then
// MYCLIPMO.
TEST(Edl, ReelNames) {
    EXPECT_EQ(edl_reel_name("----"), "AX");
    EXPECT_EQ(edl_reel_name("my clip.mov"), "MYCLIPMO");
    EXPECT_EQ(edl_reel_name("a_b"), "A_B");
}

struct SampleCase {
    const char* file;
    // The project's rate, at which the file is read; the same list can give other results at
    // another rate.
    document::FrameRate rate;
    std::size_t clips;
    // In frames; -1 here or in start_frame leaves the value unchecked.
    std::int64_t length;
    std::int64_t start_frame;
    std::size_t transitions;
    std::size_t markers;
    std::vector<std::string> warnings;
};

TEST(Edl, ReadsTheSamplesOfOtherTools) {
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    const std::string wipe = "Event 2 uses a wipe pattern; it became a plain wipe.";
    // 25fps.edl comes twice: at 25 it gives its 4 clips, while at 24 one event has a timecode that
    // cannot be read, so the clip count falls to 3 and a warning names the event.
    const SampleCase cases[] = {
        {"25fps.edl", {25, 1}, 4, 496, 0, 0, 0, {}},
        {"25fps.edl",
         {24, 1},
         3,
         -1,
         0,
         0,
         0,
         {"Event 4 has a timecode that could not be read and was left out."}},
        {"dissolve_test.edl", {24, 1}, 3, 20, 86400, 1, 0, {}},
        {"dissolve_test_2.edl", {24, 1}, 3, 20, 86400, 1, 0, {}},
        {"gap_test.edl", {24, 1}, 3, 126, -1, 0, 0, {}},
        {"multi_audio.edl", {24, 1}, 2, 81982, -1, 0, 0, {}},
        {"screening_example.edl",
         {24, 1},
         9,
         1049,
         86243,
         0,
         3,
         {"The locator colour RED was left out.", "The locator colour PINK was left out.",
          "The locator colour GREEN was left out."}},
        {"speed_effects_small.edl", {24, 1}, 5, 16636, -1, 0, 0, {}},
        {"transition_duration.edl", {24, 1}, 4, 408, 87572, 1, 0, {}},
        {"wipe_test.edl", {24, 1}, 3, 20, -1, 1, 0, {wipe}},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.rate.num));
        Project p = project_at(c.rate);
        const auto read = read_timeline_file(p, sample("edl/" + std::string(c.file)));
        ASSERT_TRUE(read.has_value()) << read.error();
        EXPECT_EQ(*read, c.warnings);
        // p.active is not set here as it is after read_edl: read_timeline_file returns only the
        // warnings and has already made the new sequence active.
        const document::Sequence& s = active_sequence(p);
        EXPECT_EQ(clip_count(s.video_tracks) + clip_count(s.audio_tracks), c.clips);
        if (c.length >= 0) {
            EXPECT_EQ(length_frames(s), c.length);
        }
        if (c.start_frame >= 0) {
            EXPECT_EQ(s.start_frame, c.start_frame);
        }
        std::size_t transitions = 0;
        for (const auto& t : *s.video_tracks) transitions += t->transitions->size();
        for (const auto& t : *s.audio_tracks) transitions += t->transitions->size();
        EXPECT_EQ(transitions, c.transitions);
        EXPECT_EQ(s.markers->size(), c.markers);
        const auto& v1 = s.video_tracks->front()->clips;
        if (std::string(c.file) == "dissolve_test.edl") {
            // The dissolve's FROM names the clip it leaves, its TO the clip it brings in.
            ASSERT_EQ(v1.size(), 3u);
            EXPECT_EQ(v1[1]->name, "clip_B");
            EXPECT_EQ(v1[1]->source, v1[2]->source);
            EXPECT_NE(v1[1]->source, v1[0]->source);
        }
        if (std::string(c.file) == "speed_effects_small.edl") {
            // Two frozen frames, then the freeze's reel at its own speed, then 47.6 fps.
            ASSERT_EQ(v1.size(), 5u);
            // A frozen clip shows itself by a time_remap; its speed ratio is not what holds the
            // frame.
            for (std::size_t i = 0; i < 5; ++i)
                EXPECT_EQ(v1[i]->time_remap.has_value(), i == 1 || i == 2) << i;
            EXPECT_EQ(v1[3]->speed.ratio, 1.0);
            EXPECT_NEAR(v1[4]->speed.ratio, 47.6 / 24, 1e-12);
        }
        if (std::string(c.file) == "multi_audio.edl") {
            ASSERT_EQ(s.audio_tracks->size(), 2u);
            EXPECT_EQ((*s.audio_tracks)[0]->clips.size(), 1u);
            EXPECT_EQ((*s.audio_tracks)[1]->clips.size(), 1u);
        }
        if (c.transitions == 1 && std::string(c.file) != "wipe_test.edl") {
            EXPECT_EQ((*s.video_tracks->front()->transitions)[0]->kind.type,
                      document::TransitionType::CrossDissolve);
        }
    }
}

TEST(Edl, ReadingRules) {
    // Returns the project along with the result, since the result only names a sequence inside it.
    // After a refused read p.active stays as it was.
    const auto read = [](std::string text, document::FrameRate rate = {25, 1}) {
        Project p = project_at(rate);
        auto result = read_edl(p, text, {}, {1920, 1080, rate});
        if (result) p.active = result->sequence;
        return std::pair{std::move(p), std::move(result)};
    };
    {
        auto [p, r] = read("TITLE: x\n* only a comment\n");
        EXPECT_EQ(r, std::unexpected(base::MediaError::parse("no events were found")));
    }
    {
        // AA/V links a video clip with two audio clips; the black reel adds video only.
        auto [p, r] = read(
            "001  TAPE AA/V  C        00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00\n"
            "* from clip name: Shot 1\n"
            "002  BL   AA/V  C        00:00:00:00 00:00:01:00 01:00:01:00 01:00:02:00\n");
        ASSERT_TRUE(r.has_value());
        const document::Sequence& s = active_sequence(p);
        // One hour at 25 frames a second is 3600 * 25 = 90000; the first clip then starts at 0.
        EXPECT_EQ(s.start_frame, 90000);
        ASSERT_EQ(s.audio_tracks->size(), 2u);
        const auto video = (*s.video_tracks)[0]->clips[0];
        EXPECT_EQ(video->name, "Shot 1");
        EXPECT_EQ(video.start(), Time{});
        ASSERT_TRUE(video->link.has_value());
        EXPECT_EQ((*s.audio_tracks)[0]->clips[0]->link, video->link);
        EXPECT_EQ((*s.audio_tracks)[1]->clips[0]->link, video->link);
        EXPECT_EQ((*s.video_tracks)[0]->clips.size(), 2u);
        EXPECT_EQ((*s.audio_tracks)[0]->clips.size(), 1u);
        EXPECT_TRUE(
            std::holds_alternative<document::ColorSource>((*s.video_tracks)[0]->clips[1]->source));
    }
    {
        // A source timecode before zero names no frame: the list is refused at its line.
        auto [p, r] = read(
            "TITLE: x\n\n"
            "001  TAPE V  C        -00:00:01:00 00:00:01:00 01:00:00:00 01:00:02:00\n");
        EXPECT_EQ(r, std::unexpected(base::MediaError::parse(
                         "the source timecode on line 3 is negative")));
    }
    {
        // An M2 line belongs to the event before it, not to the other events of its reel; 000.0
        // holds the source in frame; a 50-to-25 span without one gives 2, and says so.
        auto [p, r] = read(
            "M2   TAPE1 10.0 00:00:00:00\n"
            "001  TAPE1 V  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n"
            "M2   TAPE1 50.0 00:00:00:00\n"
            "002  TAPE1 V  C        00:00:05:00 00:00:06:00 00:00:01:00 00:00:02:00\n"
            "003  TAPE3 V  C        00:00:00:00 00:00:01:00 00:00:02:00 00:00:03:00\n"
            "M2   TAPE3 -25.0 00:00:00:00\n"
            "004  TAPE4 V  C        00:00:03:00 00:00:03:01 00:00:03:00 00:00:04:00\n"
            "M2   TAPE4       000.0                00:00:03:00\n"
            "005  TAPE5 V  C        00:00:00:00 00:00:02:00 00:00:04:00 00:00:05:00\n");
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->warnings,
                  std::vector<std::string>{
                      "Event 5 has no speed line; its speed was worked out from its lengths."});
        const auto& clips = (*active_sequence(p).video_tracks)[0]->clips;
        // Ratio and direction for events 1 to 5. 50 over 25 gives 2; event 2 shares the reel but
        // has no speed line, and its equal lengths give 1; -25 gives 1 in reverse; the freeze
        // keeps 1 and is held by time_remap; 2 s of source in 1 s of record gives 2. The M2 line
        // above event 1 follows no event and changes nothing.
        const std::pair<double, bool> speeds[] = {
            {2, false}, {1, false}, {1, true}, {1, false}, {2, false}};
        for (std::size_t i = 0; i < std::size(speeds); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(clips[i]->speed.ratio, speeds[i].first);
            EXPECT_EQ(clips[i]->speed.reverse, speeds[i].second);
            EXPECT_EQ(clips[i]->time_remap.has_value(), i == 3);
        }
        EXPECT_FALSE(clips[2]->speed.keep_pitch);
        // The constant 3.0 is the source time in seconds of 00:00:03:00, the frame that stays on
        // screen.
        EXPECT_EQ(clips[3]->time_remap, document::Param::number(3.0));
        EXPECT_EQ(clips[3]->source_in, (Time{3, 1}));
    }
    {
        // ";" at 25/1 is no timecode; the clip name after it belongs to the last accepted event.
        auto [p, r] = read(
            "001  A V  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n"
            "002  B V  C        00:00:00;00 00:00:01:00 00:00:01:00 00:00:02:00\n"
            "* FROM CLIP NAME: late\n");
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->warnings,
                  std::vector<std::string>{
                      "Event 2 has a timecode that could not be read and was left out."});
        EXPECT_EQ((*active_sequence(p).video_tracks)[0]->clips[0]->name, "late");
    }
    // The track field's channels: each "/"-separated part adds video or audio channels, which
    // fill the audio tracks of their numbers; the reel BLACK in any case is black.
    const struct {
        const char* reel;
        const char* field;
        std::size_t video;
        std::vector<std::size_t> audio;  // clips on A1, A2, ...
    } fields[] = {
        {"TAPE", "B", 1, {1}},
        {"TAPE", "a2/v", 1, {0, 1}},
        {"TAPE", "AA", 0, {1, 1}},
        {"TAPE", "A3/A4/A4", 0, {0, 0, 1, 1}},
        {"TAPE", "V/A/A1", 1, {1}},
        {"black", "V", 1, {}},
    };
    // B is picture and A1; the order of parts and the case of letters do not matter; a channel
    // named twice, such as A4/A4 or A and A1, gets one clip.
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        auto [p, r] = read(std::string("001  ") + f.reel + " " + f.field +
                           "  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n");
        ASSERT_TRUE(r.has_value()) << r.error().text();
        const document::Sequence& s = active_sequence(p);
        std::size_t video = 0;
        for (const auto& t : *s.video_tracks) video += t->clips.size();
        EXPECT_EQ(video, f.video);
        std::vector<std::size_t> audio;
        // Empty tracks at the end are dropped below, so the expected lists stop at the last track
        // with a clip, while an empty track before it counts as 0.
        for (const auto& t : *s.audio_tracks) audio.push_back(t->clips.size());
        while (!audio.empty() && audio.back() == 0) audio.pop_back();
        EXPECT_EQ(audio, f.audio);
        if (f.video == 1) {
            const auto& source = (*s.video_tracks)[0]->clips[0]->source;
            // Also checks the other way round: a reel that is not black must not give a colour
            // source.
            EXPECT_EQ(std::holds_alternative<document::ColorSource>(source),
                      std::string_view(f.reel) == "black");
        }
    }
    // A dissolve's length: what is not a count or is below 1 gives 0, a larger one than
    // 100000 (or than 64 bits hold) gives 100000.
    const std::pair<const char*, std::int64_t> lengths[] = {
        {"010", 10},    {"+7", 7},           {"100000", 100000}, {"100001", 100000},
        {"99999999999999999999", 100000},    {"-5", 0},          {"0", 0},
        {"x", 0},       {"1x", 0},           {"+", 0},
    };
    // The second event dissolves from A at 1 s. Even a length of 0 leaves a transition behind, and
    // 100000 frames are kept as 4000 s though the incoming clip lasts 1 s.
    for (const auto& [word, frames] : lengths) {
        SCOPED_TRACE(word);
        auto [p, r] = read("001  A V  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n"
                           "002  B V  D    " +
                           std::string(word) +
                           " 00:00:00:00 00:00:01:00 00:00:01:00 00:00:02:00\n");
        ASSERT_TRUE(r.has_value()) << r.error().text();
        const auto& transitions = *(*active_sequence(p).video_tracks)[0]->transitions;
        ASSERT_EQ(transitions.size(), 1u);
        EXPECT_EQ(transitions[0]->duration, (Time{frames, 25}));
    }
}

TEST(Edl, TooManyEvents) {
    std::string text;
    const std::string line = "001  A V  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:00:00\n";
    // One more than the list may hold; taking one line off afterwards gives exactly 100000, which
    // reads.
    for (int i = 0; i < 100001; ++i) text += line;
    Project p = project_at({25, 1});
    const std::size_t sequences = p.timeline.sequences->size();
    EXPECT_EQ(read_edl(p, text, {}, {}),
              std::unexpected(base::MediaError::limit("too many events")));
    // A refused list leaves no half-built sequence in the project.
    EXPECT_EQ(p.timeline.sequences->size(), sequences);
    text.resize(text.size() - line.size());
    EXPECT_TRUE(read_edl(p, text, {}, {}).has_value());
}

// Under the import's limits, events of a picture and two sounds each: more clips than a
// sequence may hold are refused, though the events are fewer than the event limit.
TEST(Edl, TooManyClips) {
    const base::MediaLimits limits = timeline_limits(TimelineFormat::Edl);
    // Each event lasts one frame in source and record, end to end, so it plays at normal speed,
    // and gives three clips: 66667 events make 200001 clips, which are refused, and 66666 make
    // 199998, which are accepted.
    const auto list = [](int events) {
        std::string text = "TITLE: x\n";
        for (int i = 0; i < events; ++i)
            text += "001  A AA/V  C        00:00:00:00 00:00:00:01 " +
                    base::format_timecode(i, 25, 1, false) + " " +
                    base::format_timecode(i + 1, 25, 1, false) + "\n";
        return text;
    };
    // Makes sure that the error below cannot come from the event limit.
    ASSERT_LT(66667u, limits.max_events);
    Project p = project_at({25, 1});
    EXPECT_EQ(read_edl(p, list(66667), limits, {}),
              std::unexpected(base::MediaError::limit("too many clips")));
    EXPECT_TRUE(read_edl(p, list(66666), limits, {}).has_value());
}

// Under the import's limits, the warnings kept are as many as the events a list may hold; the
// last one counts those left out.
TEST(Edl, TooManyWarnings) {
    const base::MediaLimits limits = timeline_limits(TimelineFormat::Edl);
    std::string text = "001  A V  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n";
    for (std::uint64_t i = 0; i < limits.max_events + 2; ++i) text += "* FROM CLIP: /m/a.mov\n";
    Project p = project_at({25, 1});
    const auto r = read_edl(p, text, limits, {});
    ASSERT_TRUE(r.has_value()) << r.error().text();
    ASSERT_EQ(r->warnings.size(), limits.max_events + 1);
    EXPECT_EQ(r->warnings.front(), "Event 1 names its file in a comment that was not read.");
    EXPECT_EQ(r->warnings.back(), "2 more warnings were left out.");
    // With one line fewer, a single warning is left over and the sentence takes the singular.
    text.resize(text.size() - std::string_view("* FROM CLIP: /m/a.mov\n").size());
    const auto one = read_edl(p, text, limits, {});
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->warnings.back(), "1 more warning was left out.");
}

// What a list holds that the sequence cannot keep is counted in the warnings, in the order met.
TEST(Edl, WhatIsLeftOutIsCounted) {
    // The two ASC lines of an event give one warning between them, whereas each comment that names
    // a file gives its own. The WHITE locator is kept without a word, and event 2 comes last as
    // its 2 s of source fill 1 s of record.
    Project p = project_at({25, 1});
    const auto r = read_edl(p,
                            "001  A V  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n"
                            "*ASC_SOP (1.1 1 1)(0 0 0)(1 1 1)\n"
                            "*ASC_SAT 0.9\n"
                            "* FROM CLIP: /m/a.mov\n"
                            "* FROM FILE: /m/b.mov\n"
                            "* LOC: 00:00:00:10 RED check this\n"
                            "* LOC: 00:00:00:12 WHITE fine\n"
                            "002  B V  C        00:00:00:00 00:00:02:00 00:00:01:00 00:00:02:00\n",
                            {}, {1920, 1080, {25, 1}});
    ASSERT_TRUE(r.has_value()) << r.error().text();
    EXPECT_EQ(r->warnings,
              (std::vector<std::string>{
                  "Event 1 has a colour correction (ASC CDL) that was left out.",
                  "Event 1 names its file in a comment that was not read.",
                  "Event 1 names its file in a comment that was not read.",
                  "The locator colour RED was left out.",
                  "Event 2 has no speed line; its speed was worked out from its lengths.",
              }));
}

TEST(Edl, TooManyMarkers) {
    std::string text = "001  A V  C        00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n";
    const std::string line = "* LOC: 00:00:00:10 WHITE m\n";
    // The markers all lie on one frame, and none is merged with another: the 100000 that remain
    // after the cut are all counted.
    for (int i = 0; i < 100001; ++i) text += line;
    Project p = project_at({25, 1});
    EXPECT_EQ(read_edl(p, text, {}, {}),
              std::unexpected(base::MediaError::limit("too many markers")));
    text.resize(text.size() - line.size());
    const auto r = read_edl(p, text, {}, {});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(p.timeline.sequences->back()->markers->size(), 100000u);
}

// A list's timecodes end before 100 hours: what lies past them is left out, and said so.
TEST(Edl, WhatLiesPastTheLastTimecodeIsLeftOut) {
    Project p = fixture_project();
    auto& s = document::make_mut(document::make_mut(p.timeline.sequences).front());
    // 100:00:00;00 in drop-frame numbering, less 150 frames.
    s.start_frame = 100 * 107892 - 150;
    const auto written = write_edl(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(written.has_value());
    const std::string clip = "Clips past the last timecode an EDL can hold were left out.";
    // A clip is left out whole when its end lies past the limit. The music runs from 0 to 300, the
    // B roll clips from 100 to 200 and 200 to 260, and the lost shot from 260 to 300, which makes
    // four warnings. The marker at frame 150 stands on 100:00:00;00 and goes too, while the one at
    // 30 stays.
    EXPECT_EQ(
        written->warnings,
        (std::vector<std::string>{
            "Only video track 1 fits in an EDL; the tracks above it were left out.", clip, clip,
            clip, clip, "Markers past the last timecode an EDL can hold were left out."}));
    const auto read = read_edl(p, written->text, {}, {1920, 1080, {30000, 1001}});
    ASSERT_TRUE(read.has_value()) << read.error().text();
    EXPECT_TRUE(read->warnings.empty());
    p.active = read->sequence;
    // The picture and sound of Interview A end at frame 100 and are the two that remain.
    EXPECT_EQ(clip_facts(p).size(), 2u);
    EXPECT_EQ(active_sequence(p).markers->size(), 1u);
}

}  // namespace
}  // namespace interchange
