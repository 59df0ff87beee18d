/*
 * Checks the xmeml writer and reader against each other and against stored files. The usual path
 * is to build or load a project, turn its active sequence into text, read that text back into the
 * same project and compare the clip facts taken before and after. Reading moves the project's
 * active sequence to the one just read, so anything wanted for comparison has to be copied out
 * beforehand. Other tests feed small handwritten documents to the reader and fix its exact error
 * messages, its rounding rules and the numbers at which it starts to refuse.
 */
#include "interchange/xmeml.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "caption_testing.hpp"
#include "interchange/timeline_files.hpp"
#include "interchange/timeline_limits.hpp"
#include "timeline_fixture.hpp"

namespace interchange {
namespace {

using base::Time;
using base::test::ScratchDir;
using document::Project;
using document::TrackKind;
using namespace interchange::test;

// Passes default limits and, on success, makes the sequence just read the active one;
// active_sequence(p) in the tests relies on that. On an error p.active stays as it was, so a test
// that went on regardless would be looking at the earlier sequence.
std::expected<TimelineRead, base::MediaError> read(Project& p, std::string_view text) {
    auto r = read_xmeml(p, text, {});
    if (r) p.active = r->sequence;
    return r;
}

// A failed write is recorded without stopping the test and gives an empty string, so callers still
// have to assert on the read that follows.
std::string written(const Project& p) {
    auto w = write_xmeml(p.timeline.media, p.timeline.sequences, p.active);
    EXPECT_TRUE(w.has_value());
    return w ? w->text : "";
}

// With --noout a well-formed document prints nothing, so the output is just the exit status from
// echo and success is exactly "0\n". Parser messages are merged in through 2>&1 and show up in the
// failed comparison. The scratch directory has to live until the command has finished, and xmllint
// has to be found by the shell or the status is not 0.
std::string xmllint(const std::string& text) {
    ScratchDir dir;
    base::test::write_file(dir / "a.xml", text);
    return base::test::run_command("xmllint --noout --nonet " + (dir / "a.xml").string() +
                                   " 2>&1; echo $?")
        .output;
}

TEST(Xmeml, WritesItsTemplatesByteForByte) {
    const Project p = fixture_project();
    const auto w = write_xmeml(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(w.has_value());
    // The comparison covers whitespace and element order too, so a deliberate change to the
    // writer's output needs the stored fixture.xml changed with it.
    EXPECT_EQ(w->text, base::test::read_file(std::string(LUMORA_TEST_DATA) + "/fixture.xml"));
    EXPECT_EQ(w->warnings,
              std::vector<std::string>{
                  "Titles, colour clips, nested sequences and adjustment clips were left out."});
    EXPECT_EQ(xmllint(w->text), "0\n");
}

TEST(Xmeml, ReadsBackWhatTheFixtureWrote) {
    Project p = fixture_project();
    // These edits give one audio clip a volume of -6 and one video clip an opacity of 50. They
    // come before `original` and `before` are taken, so both snapshots contain them.
    auto& s0 = document::make_mut(document::make_mut(p.timeline.sequences).front());
    auto& a2 = document::make_mut(document::make_mut(s0.audio_tracks)[1]);
    document::make_mut(a2.clips.edit_body(0).audio).volume_db = document::Param::number(-6);
    auto& v1 = document::make_mut(document::make_mut(s0.video_tracks)[0]);
    document::make_mut(v1.clips.edit_body(1).transform).opacity = document::Param::number(50);
    // A copy, not a reference: the read below changes the project and its active sequence.
    const document::Sequence original = active_sequence(p);
    const auto before = clip_facts(p, {.media_only = true});
    // The text is complete before the reader touches p, since arguments are evaluated before the
    // call. The same project is thus first the source and then the target.
    const auto r = read(p, written(p));
    ASSERT_TRUE(r.has_value()) << r.error().text();
    EXPECT_TRUE(r->warnings.empty());
    const document::Sequence& s = active_sequence(p);
    EXPECT_EQ(s.name, original.name);
    EXPECT_EQ(s.video, original.video);
    EXPECT_EQ(s.start_frame, 108000);
    auto expected = before;
    // Facts without a path belong to clips with no media file behind them; the written document
    // does not carry them, so they must not be expected back.
    std::erase_if(expected, [](const ClipFact& c) { return c.path.empty(); });
    auto after = clip_facts(p);
    // Stops the test on a size mismatch, because the loop below indexes both vectors with the same
    // i.
    ASSERT_EQ(after.size(), expected.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The ratio is a floating-point value that may pick up rounding on its way through the
        // text. It is checked with a tolerance and then overwritten with the expected value, so
        // that the comparison of the whole vectors below can be exact for the remaining fields.
        EXPECT_NEAR(after[i].ratio, expected[i].ratio, 1e-9) << i;
        after[i].ratio = expected[i].ratio;
    }
    EXPECT_EQ(after, expected);
    const auto& clips = (*s.video_tracks)[0]->clips;
    // The link is compared between the video clip and the audio clip read with it, not with the
    // original's value: what counts is that the two still belong together and that the next video
    // clip belongs to neither.
    ASSERT_TRUE(clips[0]->link.has_value());
    EXPECT_EQ((*s.audio_tracks)[0]->clips[0]->link, clips[0]->link);
    EXPECT_FALSE(clips[1]->link.has_value());
    EXPECT_EQ(clips[1]->transform->opacity, document::Param::number(50));
    EXPECT_NEAR(std::get<double>((*s.audio_tracks)[1]->clips[0]->audio->volume_db.value), -6, 1e-9);
    EXPECT_FALSE((*s.video_tracks)[1]->clips[0]->enabled);
    ASSERT_EQ(s.markers->size(), 2u);
    EXPECT_EQ((*s.markers)[1]->time, (*original.markers)[1]->time);
    EXPECT_EQ((*s.markers)[1]->note, "second note");
    const auto& transitions = *(*s.video_tracks)[0]->transitions;
    ASSERT_EQ(transitions.size(), 2u);
    EXPECT_EQ(transitions[0]->at, (*(*original.video_tracks)[0]->transitions)[0]->at);
    EXPECT_EQ(transitions[0]->kind.type, document::TransitionType::CrossDissolve);
    EXPECT_EQ(transitions[1]->kind.type, document::TransitionType::CrossDissolve);
}

TEST(Xmeml, RandomSequencesReadBack) {
    // The seeds are fixed, so a failure can be repeated from the number in the trace. The ASSERTs
    // inside the loop end the whole test at the first seed that breaks them.
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Project p = random_project(seed);
        const document::Sequence original = active_sequence(p);
        const std::string text = written(p);
        // Each xmllint run writes a file and starts a process, so just the first five seeds go
        // through it.
        if (seed <= 5) {
            EXPECT_EQ(xmllint(text), "0\n");
        }
        const auto before = clip_facts(p);
        const auto r = read(p, text);
        ASSERT_TRUE(r.has_value()) << r.error().text();
        const document::Sequence& s = active_sequence(p);
        EXPECT_EQ(s.video, original.video);
        EXPECT_EQ(s.start_frame, original.start_frame);
        auto after = clip_facts(p);
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_NEAR(after[i].ratio, before[i].ratio, 1e-9) << i;
            after[i].ratio = before[i].ratio;
        }
        EXPECT_EQ(after, before);
        EXPECT_EQ(s.markers->size(), original.markers->size());
    }
}

// What a sample is expected to hold. The vectors give the clips per track in track order, {1, 3,
// 0, 2} being four video tracks with the third empty. An empty `video` vector means that no track
// of either kind holds a clip, and `audio` is then not looked at. The length is in frames at
// `rate`.
struct XmemlSample {
    const char* file;
    document::FrameRate rate;
    std::vector<std::size_t> video;
    std::vector<std::size_t> audio;
    std::size_t transitions;
    std::size_t markers;
    std::int64_t length;
};

TEST(Xmeml, ReadsTheSamplesOfOtherTools) {
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    const XmemlSample cases[] = {
        {"premiere_example.xml", {30, 1}, {1, 3, 0, 2}, {2, 2, 1, 1, 1, 1, 1, 2, 1}, 2, 4, 1258},
        {"premiere_generators.xml", {24000, 1001}, {}, {}, 0, 0, 0},
        {"sample_just_track.xml", {30, 1}, {}, {}, 0, 0, 0},
    };
    for (const XmemlSample& c : cases) {
        SCOPED_TRACE(c.file);
        Project p;
        const auto r = read_timeline_file(p, sample("fcp7/" + std::string(c.file)));
        ASSERT_TRUE(r.has_value()) << r.error();
        const document::Sequence& s = active_sequence(p);
        EXPECT_EQ(s.video.rate, c.rate);
        std::size_t clips = 0, transitions = 0;
        // Walks both track lists through pointers, so one loop totals clips and transitions over
        // video and audio alike.
        for (const auto* list : {&s.video_tracks, &s.audio_tracks})
            for (const auto& t : **list) {
                clips += t->clips.size();
                transitions += t->transitions->size();
            }
        if (!c.video.empty()) {
            EXPECT_EQ(clips_per_track(s.video_tracks), c.video);
            EXPECT_EQ(clips_per_track(s.audio_tracks), c.audio);
        } else {
            EXPECT_EQ(clips, 0u);
        }
        EXPECT_EQ(transitions, c.transitions);
        EXPECT_EQ(s.markers->size(), c.markers);
        // Turns the sequence's duration into frames at the expected rate: 1258 frames at 30 per
        // second are 41 seconds and 28 frames.
        EXPECT_EQ(base::time_to_frames(c.rate.num, c.rate.den,
                                       document::Sequence::duration(s.video_tracks, s.audio_tracks),
                                       true),
                  c.length);
        // Made a std::string so that == below compares text; on two const char pointers it would
        // compare addresses.
        const std::string file = c.file;
        if (file == "premiere_example.xml") {
            EXPECT_EQ(s.video.width, 1280u);
            EXPECT_EQ(s.video.height, 720u);
            EXPECT_EQ(*r, (std::vector<std::string>{
                              "sc01_sh010_anim is a nested sequence; it was left out.",
                              "test_title refers to a file that the document does not describe."}));
        } else if (file == "premiere_generators.xml") {
            // Counted rather than compared as a whole list: the message about generated items has
            // to appear exactly once, however many such items the sample holds.
            EXPECT_EQ(std::ranges::count(
                          *r, "Generated items such as titles and colour mattes were left out."),
                      1);
            // These messages begin with a name that differs from one to the next, so they are
            // matched by their ending.
            EXPECT_EQ(std::ranges::count_if(
                          *r,
                          [](const std::string& w) {
                              return w.ends_with(
                                  " refers to a file that the document does not describe.");
                          }),
                      5);
        } else {
            EXPECT_EQ(s.name, "sc01_sh010_layerA");
            EXPECT_TRUE(r->empty());
        }
        // Exported again, the sequence reads back with the same clips.
        const auto before = clip_facts(p);
        const std::string text = written(p);
        EXPECT_EQ(xmllint(text), "0\n");
        // Reading makes the new sequence active, so the clip_facts call after it describes the
        // copy while `before` describes the sample.
        ASSERT_TRUE(read(p, text).has_value());
        EXPECT_EQ(clip_facts(p), before);
    }
}

TEST(Xmeml, ReadingRules) {
    // This local hides the namespace of the same name for ordinary use, yet document::FrameRate
    // still compiles below, because a name before :: is looked up among namespaces, types and
    // templates alone.
    const auto document = [](const std::string& items,
                             const std::string& rate = "<rate><timebase>25</timebase></rate>") {
        return "<xmeml version=\"5\"><sequence>" + rate + "<media><video><track>" + items +
               "</track></video></media></sequence></xmeml>";
    };
    const std::string file =
        "<file id=\"f\"><pathurl>file://localhost/m/a%20b.mov</pathurl></file>";
    Project p;
    // A timebase of 24 with ntsc TRUE means 24 * 1000 / 1001 frames per second, kept as the exact
    // fraction 24000/1001.
    ASSERT_TRUE(
        read(p, document("", "<rate><timebase>24</timebase><ntsc>TRUE</ntsc></rate>")).has_value());
    EXPECT_EQ(active_sequence(p).video.rate, (document::FrameRate{24000, 1001}));
    // A timebase of 1001 does not fail the read; the sequence gets 25/1 instead.
    ASSERT_TRUE(read(p, document("", "<rate><timebase>1001</timebase></rate>")).has_value());
    EXPECT_EQ(active_sequence(p).video.rate, (document::FrameRate{25, 1}));

    // A clip item after a centred transition from 100 to 120 starts at 110.
    ASSERT_TRUE(
        read(p, document("<transitionitem><start>100</start><end>120</end></transitionitem>"
                         "<clipitem><name>x</name><start>-1</start><end>200</end><in>5</in>" +
                         file + "</clipitem><clipitem><start>-1</start><end>300</end>" + file +
                         "</clipitem>"))
            .has_value());
    const auto& clips = (*active_sequence(p).video_tracks)[0]->clips;
    // The second clip item also has a start of -1 but no transition before it to take a start
    // from, so it is dropped and one clip remains.
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].start(), (Time{110, 25}));
    // The clip's in point of 5 belongs to the transition's start at 100. The clip itself begins at
    // the middle, 110, which is 10 frames later, so its source starts at 5 + 10 = 15.
    EXPECT_EQ(clips[0]->source_in, (Time{15, 25}));
    // The localhost part goes, %20 becomes a space, and the name is the file name without its
    // extension.
    EXPECT_EQ(p.timeline.media->back()->path, "/m/a b.mov");
    EXPECT_EQ(p.timeline.media->back()->name, "a b");

    // Whole numbers written with a decimal point are frames; other fractions are not.
    ASSERT_TRUE(
        read(p,
             document("<clipitem><start>0.0</start><end>+20.</end><in>5.000</in><out>25.0</out>" +
                      file + "</clipitem>"))
            .has_value());
    const auto& decimal = (*active_sequence(p).video_tracks)[0]->clips;
    ASSERT_EQ(decimal.size(), 1u);
    EXPECT_EQ(decimal[0]->duration, (Time{20, 25}));
    EXPECT_EQ(decimal[0]->source_in, (Time{5, 25}));
    // Each of these breaks the rule differently: no number, a fraction that is not zero, no digit
    // before the point, a second point, an exponent. The message names the element at fault.
    for (const char* start : {"abc", "1.5", ".0", "1.0.0", "1e3"}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(read(p, document("<clipitem><start>" + std::string(start) + "</start>" + file +
                                   "</clipitem>")),
                  std::unexpected(base::MediaError::parse("start is not a frame number")));
    }
    // A track switched off is muted; a file's channel count stands unless it has more audio
    // elements than that.
    for (const auto& [audio, channels] :
         {std::pair{"<audio><channelcount>6</channelcount></audio>", 6u},
          {"<audio><channelcount>1</channelcount></audio><audio/>", 2u}}) {
        SCOPED_TRACE(audio);
        ASSERT_TRUE(read(p, "<xmeml version=\"5\"><sequence><rate><timebase>25</timebase></rate>"
                            "<media><audio><track><enabled>FALSE</enabled><locked>TRUE</locked>"
                            "<clipitem><start>0</start><end>25</end><file id=\"s\"><pathurl>"
                            "file://localhost/m/s.wav</pathurl><media>" +
                                std::string(audio) +
                                "</media></file></clipitem></track></audio></media></sequence>"
                                "</xmeml>")
                        .has_value());
        const auto& track = *(*active_sequence(p).audio_tracks)[0];
        EXPECT_TRUE(track.muted);
        EXPECT_TRUE(track.locked);
        // Both passes use the same path in the same project, so the second one also shows that the
        // count of 6 from the first does not stick.
        EXPECT_EQ(p.timeline.media->back()->audio_channels, channels);
    }
    // A well-formed number past the reader's bound is a limit error, while text that is no frame
    // number is a parse error.
    EXPECT_EQ(read(p, document("<transitionitem><start>500000000</start></transitionitem>")),
              std::unexpected(base::MediaError::limit("start is out of range")));
    EXPECT_EQ(read(p, "<fcpxml/>"),
              std::unexpected(base::MediaError::parse("not a Final Cut Pro 7 XML document")));
    EXPECT_EQ(read(p, "<xmeml/>"),
              std::unexpected(base::MediaError::parse("the file has no sequence")));
    std::string tracks;
    for (int i = 0; i < 258; ++i) tracks += "<track/>";
    EXPECT_EQ(
        read(p, "<xmeml><sequence><media><video>" + tracks + "</video></media></sequence></xmeml>"),
        std::unexpected(base::MediaError::limit("too many tracks")));
    // Cuts off one "<track/>", which is 8 characters, leaving 257 tracks: the largest number
    // accepted, one below the 258 refused above.
    tracks.resize(tracks.size() - 8);
    EXPECT_TRUE(
        read(p, "<xmeml><sequence><media><video>" + tracks + "</video></media></sequence></xmeml>")
            .has_value());
}

// A transition's kind comes from words of its effect's name (or id), tested in a fixed order;
// on an audio track it is always a cross fade.
TEST(Xmeml, TransitionKindsFromTheirEffectsName) {
    using document::TransitionType;
    // Rows whose names hold several words pin the order of the tests: "Dip to Black Push" gives
    // black before push, "PUSH SLIDE" gives push before slide and shows that case does not matter.
    // The effect id counts when the name is empty, as in the row with effectid Slide, and no name
    // at all means a cross dissolve. `other` is filled for an unrecognised name, in lower case.
    const struct {
        const char* effect;
        TransitionType type;
        const char* other;
    } cases[] = {
        {"<name>Cross Dissolve</name>", TransitionType::CrossDissolve, ""},
        {"", TransitionType::CrossDissolve, ""},
        {"<name>Dip to White</name>", TransitionType::DipToWhite, ""},
        {"<name>Dip to Black Push</name>", TransitionType::DipToBlack, ""},
        {"<name>Fade In Fade Out Dissolve</name>", TransitionType::DipToBlack, ""},
        {"<name>Band Wipe</name>", TransitionType::Wipe, ""},
        {"<name>Push</name>", TransitionType::Push, ""},
        {"<name>PUSH SLIDE</name>", TransitionType::Push, ""},
        {"<name>Center Slide</name>", TransitionType::Slide, ""},
        {"<name>Iris Round</name>", TransitionType::Iris, ""},
        {"<name>Cross Zoom</name>", TransitionType::Zoom, ""},
        {"<name></name><effectid>Slide</effectid>", TransitionType::Slide, ""},
        {"<name>Slide</name><effectid>Push</effectid>", TransitionType::Slide, ""},
        {"<name>Page Peel</name>", TransitionType::Other, "page peel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect);
        // The same item goes into a video and an audio track, so each row also checks that the
        // audio side stays a cross fade whatever the name says.
        const std::string item = "<transitionitem><start>100</start><end>120</end><effect>" +
                                 std::string(c.effect) + "</effect></transitionitem>";
        Project p;
        ASSERT_TRUE(read(p, "<xmeml version=\"5\"><sequence><rate><timebase>25</timebase></rate>"
                            "<media><video><track>" +
                                item + "</track></video><audio><track>" + item +
                                "</track></audio></media></sequence></xmeml>")
                        .has_value());
        const document::Sequence& s = active_sequence(p);
        const auto& video = *(*s.video_tracks)[0]->transitions;
        ASSERT_EQ(video.size(), 1u);
        EXPECT_EQ(video[0]->kind.type, c.type);
        EXPECT_EQ(video[0]->kind.other, c.other);
        const auto& audio = *(*s.audio_tracks)[0]->transitions;
        ASSERT_EQ(audio.size(), 1u);
        EXPECT_EQ(audio[0]->kind.type, TransitionType::CrossFade);
    }
}

// What the writer writes is what its reader takes: frame numbers up to 400,000,000 (a sequence
// past them is refused) and markers from the sequence's start on (those before it are left out).
TEST(Xmeml, WritesOnlyWhatReadsBack) {
    // Builds a 25 fps project with a one-second clip at clip_start and two markers, one a second
    // before the sequence's start and one two seconds after it. Only the second may survive
    // writing.
    const auto with = [](std::int64_t start_frame, Time clip_start) {
        Project p = one_item_project("S", {25, 1}, "/m/a.mov", Time{3600, 1});
        auto& s = document::make_mut(document::make_mut(p.timeline.sequences).front());
        s.start_frame = start_frame;
        auto& v1 = document::make_mut(document::make_mut(s.video_tracks)[0]);
        EXPECT_TRUE(v1.insert_clip(document::Clip::create(900, document::MediaSource{100},
                                                          clip_start, Time{1, 1}))
                        .has_value());
        for (const auto& [id, at] : {std::pair{901, Time{-1, 1}}, std::pair{902, Time{2, 1}}}) {
            document::Marker marker;
            marker.id = std::uint64_t(id);
            marker.time = at;
            marker.name = "m";
            document::make_mut(s.markers).push_back(document::share(std::move(marker)));
        }
        return p;
    };
    const auto too_large =
        base::MediaError::limit("the sequence is too large for this kind of file");
    // One case for each way past the bound. The first has a start frame of 400,000,001. In the
    // second the clip starts at 16,000,000 s, which is frame 400,000,000, and ends a second later
    // at 400,000,025.
    for (const auto& [start_frame, clip_start] :
         {std::pair{std::int64_t{400000001}, Time{}},
          std::pair{std::int64_t{0}, Time{400000000 / 25, 1}}}) {
        const Project p = with(start_frame, clip_start);
        EXPECT_EQ(write_xmeml(p.timeline.media, p.timeline.sequences, p.active),
                  std::unexpected(too_large));
    }
    // The largest values that pass: the clip runs from frame 399,999,975 to exactly 400,000,000,
    // and the start frame is 400,000,000 as well. The two are held to the bound separately, not
    // added together.
    Project p = with(400000000, Time{400000000 / 25 - 1, 1});
    const auto w = write_xmeml(p.timeline.media, p.timeline.sequences, p.active);
    ASSERT_TRUE(w.has_value()) << w.error().text();
    EXPECT_EQ(w->warnings,
              std::vector<std::string>{"Markers before the start of the sequence were left out."});
    const auto r = read(p, w->text);
    ASSERT_TRUE(r.has_value()) << r.error().text();
    const document::Sequence& s = active_sequence(p);
    EXPECT_EQ(s.start_frame, 400000000);
    ASSERT_EQ(s.markers->size(), 1u);
    EXPECT_EQ((*s.markers)[0]->time, (Time{2, 1}));
    EXPECT_EQ((*s.markers)[0]->duration, Time{});
    EXPECT_EQ((*s.video_tracks)[0]->clips[0].start(), (Time{400000000 / 25 - 1, 1}));
}

// Under the import's limits.
TEST(Xmeml, HostileDocuments) {
    const base::MediaLimits limits = timeline_limits(TimelineFormat::Xmeml);
    // Hides the file's read() within this test so that the import's limits apply instead of the
    // default ones.
    const auto read = [&](Project& p, const std::string& text) {
        auto r = read_xmeml(p, text, limits);
        if (r) p.active = r->sequence;
        return r;
    };
    Project p;
    std::string deep = "<xmeml>";
    // The deepest element lies 65 levels below the root. None of the tags is closed, so the depth
    // error must come before any complaint about missing end tags.
    for (int i = 0; i < 65; ++i) deep += "<a>";
    EXPECT_EQ(read(p, deep), std::unexpected(base::MediaError::limit("the XML nests too deeply")));
    std::string markers = "<xmeml><sequence>";
    for (int i = 0; i < 100001; ++i) markers += "<marker><in>1</in></marker>";
    EXPECT_EQ(read(p, markers + "</sequence></xmeml>"),
              std::unexpected(base::MediaError::limit("too many markers")));
    // Expanded in full, c would be 10 * 10 * 10 = 1000 letters. The reader takes the declarations
    // without an error but does not expand entities declared there: &c; stays as written, and just
    // the predefined &amp; becomes &, which gives "&c;&".
    std::string bomb =
        "<!DOCTYPE xmeml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c "
        "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><xmeml><sequence><name>&c;&amp;</name></sequence></"
        "xmeml>";
    ASSERT_TRUE(read(p, bomb).has_value());
    EXPECT_EQ(active_sequence(p).name, "&c;&");
}

}  // namespace
}  // namespace interchange
