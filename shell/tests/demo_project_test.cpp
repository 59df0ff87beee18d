#include "shell/selftest/demo_project.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/param.hpp"
#include "shell/selftest/aurora_picture.hpp"
#include "shell/selftest/fixture.hpp"
#include "ui/i18n/language.hpp"

namespace shell::selftest {
namespace {

namespace fs = std::filesystem;
using base::Time;

const document::Sequence& active(const document::Project& project) {
    for (const auto& sequence : *project.timeline.sequences)
        if (sequence->id == project.active) return *sequence;
    throw std::logic_error("no active sequence");
}

struct LanguageScope {
    explicit LanguageScope(ui::UiLanguage language) { ui::set_ui_language(language); }
    ~LanguageScope() { ui::set_ui_language(ui::UiLanguage::en); }
};

TEST(DemoProject, HoldsTheSixItemsTheTracksCaptionsAndMarkersOfTheDemo) {
    base::test::ScratchDir dir;
    const auto project = build_demo_project(dir / "demo");
    ASSERT_TRUE(project) << project.error();
    const document::Sequence& sequence = active(*project);
    EXPECT_EQ(sequence.name, "Aurora Trip");
    EXPECT_EQ(sequence.video.width, 1920u);
    EXPECT_EQ(sequence.video.rate, (document::FrameRate{25, 1}));

    std::vector<std::string> names;
    for (const auto& item : *project->timeline.media) names.push_back(item->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Over the fjord.png", "The green curtain.png",
                                               "Light on the lake.png", "Dawn.png",
                                               "Narrator.wav", "Music.wav"}));

    const auto tracks = fixture_tracks(project->timeline.sequences, project->active);
    ASSERT_TRUE(tracks);
    const auto spans = [&](std::uint64_t track) {
        return track_clip_spans(project->timeline.sequences, project->active, track);
    };
    const auto span = [](std::int64_t a, std::int64_t b) { return ClipSpan{Time{a, 1}, Time{b, 1}}; };
    const struct {
        const char* track;
        std::uint64_t id;
        std::vector<ClipSpan> spans;
    } rows[] = {
        {"V1", tracks->v1, {span(0, 6), span(6, 12), span(12, 18), span(18, 24)}},
        {"V2", tracks->v2, {span(0, 4)}},
        {"A1", tracks->a1, {span(2, 22)}},
        {"A2", tracks->a2, {span(0, 24)}},
    };
    for (const auto& row : rows) EXPECT_EQ(spans(row.id), row.spans) << row.track;
    EXPECT_EQ(track_end(project->timeline.sequences, project->active, tracks->v1), (Time{24, 1}));
    EXPECT_EQ(track_end(project->timeline.sequences, project->active, 999), (Time{0, 1}));

    const document::Track& v1 = *(*sequence.video_tracks)[0];
    ASSERT_EQ(v1.transitions->size(), 3u);
    for (const auto& transition : *v1.transitions) EXPECT_EQ(transition->duration, (Time{1, 1}));
    const document::Track& a2 = *(*sequence.audio_tracks)[1];
    EXPECT_EQ(a2.clips[0]->audio->volume_db, document::Param::number(-10.0));

    const std::vector<Time> cue_starts{Time{2, 1}, Time{36, 5}, Time{62, 5}, Time{88, 5}};
    ASSERT_EQ(sequence.captions->size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ((*sequence.captions)[i]->start, cue_starts[i]);
        EXPECT_EQ((*sequence.captions)[i]->end, (cue_starts[i] + Time{4, 1}));
    }
    EXPECT_EQ((*sequence.captions)[0]->text, "We drove north until the roads ran out.");
    std::vector<std::pair<Time, std::string>> markers;
    for (const auto& marker : *sequence.markers) markers.emplace_back(marker->time, marker->name);
    EXPECT_EQ(markers, (std::vector<std::pair<Time, std::string>>{{Time{0, 1}, "Over the fjord"},
                                                                 {Time{6, 1}, "The green curtain"},
                                                                 {Time{12, 1}, "Light on the lake"},
                                                                 {Time{18, 1}, "Dawn"}}));

    // sox's view of the two sounds: 48 kHz, mono 20 s and stereo 24 s.
    const auto soxi = [&](const char* file) {
        const std::string path = "'" + (dir / "demo" / file).string() + "'";
        return base::test::run_command("soxi -r " + path + " && soxi -c " + path +
                                       " && soxi -s " + path)
            .output;
    };
    EXPECT_EQ(soxi("Narrator.wav"), "48000\n1\n960000\n");
    EXPECT_EQ(soxi("Music.wav"), "48000\n2\n1152000\n");
}

TEST(DemoProject, SpeaksTheInterfaceLanguageAndASecondBuildTakesTheNewFiles) {
    base::test::ScratchDir dir;
    LanguageScope german(ui::UiLanguage::de);
    const auto first = build_demo_project(dir.path());
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(active(*first).name, "Polarlichtreise");
    EXPECT_TRUE(fs::exists(dir / "Über dem Fjord.png"));
    EXPECT_TRUE(fs::exists(dir / "Erzähler.wav"));
    EXPECT_TRUE(fs::exists(dir / "Musik.wav"));
    const auto second = build_demo_project(dir.path());
    ASSERT_TRUE(second) << second.error();
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& a = (*first->timeline.media)[i]->fingerprint;
        const auto& b = (*second->timeline.media)[i]->fingerprint;
        EXPECT_TRUE(a.same_content(b));
        EXPECT_LT(a.modified_ns, b.modified_ns);
    }
}

TEST(AuroraPicture, MatchesASinglePrecisionNumpyReferenceAndItsStars) {
    const auto pixels = render_aurora_picture(0, 0.0f, 0.0f);
    ASSERT_EQ(pixels.size(), std::size_t{aurora_width} * aurora_height * 3);
    // The first star of row 0 is at x = 175: 5 + 7919 * 175 = 997 * 1390.
    std::size_t first = 0;
    while (first < aurora_width && pixels[first * 3] < 200) ++first;
    EXPECT_EQ(first, 175u);

    base::test::ScratchDir dir;
    const fs::path raw = dir / "shot1.rgb";
    base::test::write_file(raw, std::string(pixels.begin(), pixels.end()));
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " " + LUMORA_TEST_DATA +
                                             "/aurora_reference.py compare '" + raw.string() + "'");
    ASSERT_EQ(run.status, 0);
    int largest = -1, stars = -1;
    ASSERT_EQ(std::sscanf(run.output.c_str(), "%d %d", &largest, &stars), 2) << run.output;
    EXPECT_LE(largest, 1);
    EXPECT_EQ(stars, 463);
}

TEST(FixtureTracks, NamesWhatIsMissing) {
    document::Project project = document::Project::with_sequence("x", {});
    EXPECT_EQ(fixture_tracks(project.timeline.sequences, 77).error(), "no sequence");
    auto sequence = *(*project.timeline.sequences)[0];
    sequence.audio_tracks = document::share_list<document::Track>();
    const auto one = document::share_list<document::Sequence>(
        {std::make_shared<const document::Sequence>(sequence)});
    EXPECT_EQ(fixture_tracks(one, sequence.id).error(), "an audio track is missing");
    sequence.video_tracks = document::share_list<document::Track>();
    const auto none = document::share_list<document::Sequence>(
        {std::make_shared<const document::Sequence>(sequence)});
    EXPECT_EQ(fixture_tracks(none, sequence.id).error(), "a video track is missing");
}

TEST(SelfTestFixture, EachFixtureGetsAFreshPrivateFolderAndDropsItWithoutFollowingLinks) {
    base::test::ScratchDir canary;
    base::test::write_file(canary / "keep", "x");
    auto fixture = make_fixture("razor");
    ASSERT_TRUE(fixture) << fixture.error();
    const std::string name = fixture->folder.filename().string();
    EXPECT_TRUE(name.starts_with("vantor-selftest-razor-" + std::to_string(::getpid()) + "-"));
    EXPECT_EQ(base::test::mode_of(fixture->folder), 0700u);
    EXPECT_TRUE(fs::exists(fixture->folder / "Dawn.png"));
    fs::create_directory_symlink(canary.path(), fixture->folder / "link");
    drop_selftest_folder(fixture->folder);
    EXPECT_FALSE(fs::exists(fixture->folder));
    EXPECT_TRUE(fs::exists(canary / "keep"));
}

}  // namespace
}  // namespace shell::selftest
