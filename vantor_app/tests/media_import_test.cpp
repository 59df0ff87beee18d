#include "vantor_app/editor/results/media_import.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"
#include "vantor_app/editor/guide.hpp"
#include "vantor_app/editor/new_project.hpp"
#include "vantor_app/editor/open_files.hpp"
#include "vantor_app/editor/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using testing::kFfmpeg;
using testing::make;

// Readable sound, picture and video files and a text file named like a movie.
struct MediaFiles {
    base::test::ScratchDir dir;
    fs::path wav = dir / "voice.wav";
    fs::path png = dir / "still.png";
    fs::path mp4 = dir / "shot.mp4";
    fs::path fake = dir / "notes.mov";

    MediaFiles() {
        make(kFfmpeg + "-f lavfi -i sine=frequency=440:duration=1 " + wav.string());
        make(kFfmpeg + "-f lavfi -i color=blue:size=32x24 -frames:v 1 " + png.string());
        make(kFfmpeg + "-f lavfi -i testsrc=size=64x48:rate=10 -t 1 -pix_fmt yuv420p " +
             mp4.string());
        base::test::write_file(fake, "only text, not a movie\n");
    }
};

struct ImportTab {
    testing::FilesWindow f;
    MediaFiles files;
    DocumentId id = 0;

    // A tab whose project's counter stands at 41, with a bin 40 in view when `bin` is set.
    explicit ImportTab(bool bin = false) {
        document::Project project = testing::small_project();
        project.timeline.next_id = 41;
        if (bin) project.bins.push_back({40, "Footage", {}});
        id = f.w.open(std::move(project));
        if (bin) f.w.run([&](EditorCx& cx) { cx.editor.find_tab(id)->open_bin = 40; });
    }

    void import(std::vector<fs::path> paths, bool place = false) {
        f.w.run([&](EditorCx& cx) { import_paths(cx, std::move(paths), place); });
        f.w.test.run_until_parked();
    }
    const OpenDocument& tab() { return *f.tab(id); }
    std::vector<std::uint64_t> media_ids() {
        std::vector<std::uint64_t> ids;
        for (const auto& item : *tab().project().timeline.media) ids.push_back(item->id);
        return ids;
    }
};

TEST(MediaImport, ImportedFilesLandInOneStep) {
    struct Case {
        const char* name;
        bool bin;
        std::vector<fs::path> (*paths)(const MediaFiles&);
        std::vector<std::uint64_t> ids;
        std::string toast;
    };
    const Case cases[] = {
        {"three readable files",
         false,
         [](const MediaFiles& m) {
             return std::vector{m.wav, m.png, m.mp4};
         },
         {42, 43, 44},
         "3 files imported"},
        {"one readable, one not",
         false,
         [](const MediaFiles& m) {
             return std::vector{m.fake, m.wav};
         },
         {42},
         "These files cannot be read: notes.mov"},
        {"into the bin in view",
         true,
         [](const MediaFiles& m) {
             return std::vector{m.png, m.wav};
         },
         {42, 43},
         "2 files imported"},
        {"one file",
         false,
         [](const MediaFiles& m) { return std::vector{m.mp4}; },
         {42},
         "1 file imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportTab t(c.bin);
        t.import(c.paths(t.files));
        EXPECT_EQ(t.media_ids(), c.ids);
        EXPECT_EQ(t.tab().project().timeline.next_id, c.ids.back());
        EXPECT_EQ(testing::current_label(t.tab()), "Import");
        EXPECT_EQ(t.tab().edits.history.steps().size(), 2u);
        EXPECT_EQ(t.tab().pending_imports, 0u);
        EXPECT_EQ(t.f.toast(), c.toast);
        if (c.bin) {
            EXPECT_EQ(t.tab().project().bins[0].media, c.ids);
        }
        EXPECT_TRUE(t.tab().edits.selection.clips.empty()) << "nothing placed";
    }
}

TEST(MediaImport, AnImportTicksTheGuidesImportAndPlaceSteps) {
    for (const bool place : {false, true}) {
        SCOPED_TRACE(place ? "placed" : "not placed");
        ImportTab t;
        t.f.w.run([&](EditorCx& cx) {
            cx.editor.find_tab(t.id)->goal = StarterGoalByte(StarterGoal::holiday);
        });
        t.f.w.app().set_global(guide_of_goal(StarterGoal::holiday));
        t.import({t.files.mp4}, place);
        const EditorGuide* guide = running_guide(t.f.w.app());
        ASSERT_TRUE(guide);
        EXPECT_TRUE(guide->done.contains("import"));
        EXPECT_EQ(guide->done.contains("place"), place);
    }
}

TEST(MediaImport, AFileAlreadyInTheProjectIsNotImportedAgain) {
    ImportTab t;
    t.import({t.files.wav});
    t.f.w.run([](EditorCx& cx) { cx.show_toast(std::string_view("before")); });
    t.import({t.files.dir.path() / "." / "voice.wav"});
    EXPECT_EQ(t.media_ids(), (std::vector<std::uint64_t>{42}));
    EXPECT_EQ(t.f.toast(), "before") << "nothing happens, nothing is shown";
    t.import({t.files.wav, t.files.png});
    EXPECT_EQ(t.media_ids(), (std::vector<std::uint64_t>{42, 43}));
}

TEST(MediaImport, OpeningAMediaFilePlacesItAndSelectsTheClips) {
    ImportTab t;
    t.f.w.run([&](EditorCx& cx) { open_path(cx, t.files.mp4); });
    t.f.w.test.run_until_parked();
    ASSERT_EQ(t.media_ids(), (std::vector<std::uint64_t>{42}));
    const document::Sequence& seq = *(*t.tab().project().timeline.sequences)[0];
    ASSERT_EQ((*seq.video_tracks)[0]->clips.size(), 1u);
    const std::uint64_t placed = (*seq.video_tracks)[0]->clips[0]->id;
    EXPECT_EQ(t.tab().edits.selection.clips.front(), placed);
    EXPECT_EQ(testing::current_label(t.tab()), "Import");
    EXPECT_EQ(t.tab().edits.history.steps().size(), 2u) << "items and clips are one step";
}

TEST(MediaImport, AFailedPlacementAddsNoItem) {
    ImportTab t;
    t.f.w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.find_tab(t.id);
        document::Project p = tab.project();
        auto& seq = document::make_mut(document::make_mut(p.timeline.sequences)[0]);
        for (document::TrackList* tracks : {&seq.video_tracks, &seq.audio_tracks})
            for (auto& track : document::make_mut(*tracks)) document::make_mut(track).locked = true;
        document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {}, cx.now());
    });
    const auto steps = t.tab().edits.history.steps().size();
    t.import({t.files.wav}, true);
    EXPECT_TRUE(t.media_ids().empty());
    EXPECT_EQ(t.tab().edits.history.steps().size(), steps);
    EXPECT_FALSE(t.f.toast().empty()) << "the edit error is shown";
}

TEST(MediaImport, TheResultComesBackToItsOwnTabOrIsDropped) {
    ImportTab t;
    t.f.w.run([&](EditorCx& cx) { import_paths(cx, {t.files.wav}, false); });
    EXPECT_EQ(t.tab().pending_imports, 1u);
    const DocumentId other = t.f.w.open(testing::small_project("Other"), "Other");
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.f.w.editor().active_document()->document_id, t.id);
    EXPECT_EQ(t.media_ids(), (std::vector<std::uint64_t>{42}));
    EXPECT_TRUE((*t.f.tab(other)->project().timeline.media).empty());

    t.f.w.run([&](EditorCx& cx) { import_paths(cx, {t.files.png}, false); });
    t.f.w.run([&](EditorCx& cx) { close_tab(cx, *cx.editor.tab_index(t.id)); });
    t.f.w.test.run_until_parked();
    ASSERT_EQ(t.f.w.editor().tabs.size(), 1u);
    EXPECT_TRUE((*t.f.tab(other)->project().timeline.media).empty());
}

}  // namespace
}  // namespace vantor_app::editor
