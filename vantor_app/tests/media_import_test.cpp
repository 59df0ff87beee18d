/*
 * Drives media import through its entry points: a list of paths, opening a file, dropping files on
 * the window and the file panel. The sources are small real files made with ffmpeg, so reading
 * them is part of what is tested. An import starts inside run and finishes in run_until_parked,
 * and some tests act between the two to change tabs while it is pending. The checks then look at
 * the project's media and clips, the number of undo steps, the selection and the toast.
 */
#include "vantor_app/editor/commands/media_import.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"
#include "shell/preference_updates.hpp"
#include "ui/i18n/language.hpp"
#include "vantor_app/editor/commands/drops.hpp"
#include "vantor_app/editor/commands/import_relink.hpp"
#include "vantor_app/editor/documents/open_files.hpp"
#include "vantor_app/editor/documents/save_flow.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/state/new_project.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using testing::kFfmpeg;
using testing::make;

// Readable sound, picture and video files and a text file named like a movie.
struct MediaFiles {
    // Declared before the paths because members are initialised in this order and each path is
    // built from the folder.
    base::test::ScratchDir dir;
    fs::path wav = dir / "voice.wav";
    fs::path png = dir / "still.png";
    fs::path mp4 = dir / "shot.mp4";
    fs::path fake = dir / "notes.mov";

    // Each file is as small as it can usefully be: one second of sound, a single picture and one
    // second of video without sound, so an import of the video gives clips on video tracks alone.
    MediaFiles() {
        make(kFfmpeg + "-f lavfi -i sine=frequency=440:duration=1 " + wav.string());
        make(kFfmpeg + "-f lavfi -i color=blue:size=32x24 -frames:v 1 " + png.string());
        make(kFfmpeg + "-f lavfi -i testsrc=size=64x48:rate=10 -t 1 -pix_fmt yuv420p " +
             mp4.string());
        // The name ends like a movie but the contents are text, so the file is turned down when it
        // is read and not because of its extension.
        base::test::write_file(fake, "only text, not a movie\n");
    }
};

struct ImportTab {
    testing::FilesWindow f;
    MediaFiles files;
    DocumentId id = 0;

    // A tab whose project's counter stands at 41, with a bin 40 in view when `bin` is set.
    explicit ImportTab(bool bin = false) {
        // With the counter at 41 the first imported item gets 42, which lets the tests state exact
        // ids. The bin's id 40 lies below the counter and so cannot be handed out again.
        document::Project project = testing::small_project();
        project.timeline.next_id = 41;
        if (bin) project.bins.push_back({40, "Footage", {}});
        id = f.w.open(std::move(project));
        if (bin) f.w.run([&](EditorCx& cx) { cx.editor.find_tab(id)->open_bin = 40; });
    }

    // Returns once the import has finished: the first call only starts it, and run_until_parked
    // lets the reading and the commit complete. Tests that need the pending state call
    // import_paths themselves.
    void import(std::vector<fs::path> paths, bool place = false) {
        f.w.run([&](EditorCx& cx) { import_paths(cx, std::move(paths), place); });
        f.w.test.run_until_parked();
    }
    const OpenDocument& tab() { return *f.tab(id); }
    // Lists the ids in the order in which the project holds its media, so comparisons also check
    // that files land in the order given.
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
        // A function and not a list, since the files of a case do not exist until its ImportTab
        // has been built.
        std::vector<fs::path> (*paths)(const MediaFiles&);
        std::vector<std::uint64_t> ids;
        std::string toast;
    };
    // In the second case the unreadable file comes first, yet the sound still gets 42: a file that
    // cannot be read uses up no id and does not stop the others.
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
        // The counter ends on the last media id, so nothing besides the imported items took one.
        EXPECT_EQ(t.tab().project().timeline.next_id, c.ids.back());
        EXPECT_EQ(testing::current_label(t.tab()), "Import");
        // One step was there when the tab opened, and the whole import adds one more however many
        // files it holds, so a single undo takes it back.
        EXPECT_EQ(t.tab().edits.history.steps().size(), 2u);
        EXPECT_EQ(t.tab().pending_imports, 0u);
        EXPECT_EQ(t.f.toast(), c.toast);
        // Without the bin case the project has no bin added by ImportTab, so the index is used
        // just here.
        if (c.bin) {
            EXPECT_EQ(t.tab().project().bins[0].media, c.ids);
        }
        EXPECT_TRUE(t.tab().edits.selection.clips.empty()) << "nothing placed";
    }
}

// Importing ticks "import" in both rounds, while "place" is ticked only when the clips also go
// onto the timeline. The guide is made the running one before the import starts.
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
    // A marker toast: if it is still showing after the second import, that import displayed
    // nothing.
    t.f.w.run([](EditorCx& cx) { cx.show_toast(std::string_view("before")); });
    // The same file spelled with an extra "." in its path, so comparing the plain text of the
    // paths would miss the match.
    t.import({t.files.dir.path() / "." / "voice.wav"});
    EXPECT_EQ(t.media_ids(), (std::vector<std::uint64_t>{42}));
    EXPECT_EQ(t.f.toast(), "before") << "nothing happens, nothing is shown";
    // A mixed list drops the known sound and keeps the picture, which gets 43: the skipped file
    // uses up no id.
    t.import({t.files.wav, t.files.png});
    EXPECT_EQ(t.media_ids(), (std::vector<std::uint64_t>{42, 43}));
}

// Opening a media file while a tab is in view imports it into that project and also places it,
// unlike a plain import with place off. The new clip is selected.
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
        // Locks every video and audio track, which leaves no track the sound could be placed on.
        for (document::TrackList* tracks : {&seq.video_tracks, &seq.audio_tracks})
            for (auto& track : document::make_mut(*tracks)) document::make_mut(track).locked = true;
        document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {}, cx.now());
    });
    // Counted after the locking step, so the later comparison covers the failed import alone.
    const auto steps = t.tab().edits.history.steps().size();
    t.import({t.files.wav}, true);
    // The item and its clip are committed together or not at all; an item left without its clip
    // would be half an import.
    EXPECT_TRUE(t.media_ids().empty());
    EXPECT_EQ(t.tab().edits.history.steps().size(), steps);
    EXPECT_FALSE(t.f.toast().empty()) << "the edit error is shown";
}

TEST(MediaImport, TheResultComesBackToItsOwnTabOrIsDropped) {
    ImportTab t;
    t.f.w.run([&](EditorCx& cx) { import_paths(cx, {t.files.wav}, false); });
    // The import has started but its result has not been handled yet. This is the window in which
    // the test opens another tab.
    EXPECT_EQ(t.tab().pending_imports, 1u);
    const DocumentId other = t.f.w.open(testing::small_project("Other"), "Other");
    t.f.w.test.run_until_parked();
    // "Other" was opened last, yet the tab that asked for the import is in view again once the
    // result arrives.
    EXPECT_EQ(t.f.w.editor().active_document()->document_id, t.id);
    EXPECT_EQ(t.media_ids(), (std::vector<std::uint64_t>{42}));
    EXPECT_TRUE((*t.f.tab(other)->project().timeline.media).empty());

    t.f.w.run([&](EditorCx& cx) { import_paths(cx, {t.files.png}, false); });
    // The tab closes while its picture is still being read. Running the tasks first would let the
    // import land and leave nothing to drop.
    t.f.w.run([&](EditorCx& cx) { close_tab(cx, *cx.editor.tab_index(t.id)); });
    t.f.w.test.run_until_parked();
    ASSERT_EQ(t.f.w.editor().tabs.size(), 1u);
    EXPECT_TRUE((*t.f.tab(other)->project().timeline.media).empty());
}

// The first sequence of the tab in view and how many clips its video tracks hold.
struct ViewedSequence {
    std::string tab;
    std::string sequence;
    document::VideoFormat format;
    std::size_t clips = 0;
};

// Adds up the clips of all video tracks, so a clip on V2 counts like one on V1. Without a tab in
// view it returns empty names and no clips.
ViewedSequence viewed_sequence(testing::FilesWindow& f) {
    const OpenDocument* tab = f.w.editor().active_document();
    if (!tab) return {};
    const document::Sequence& seq = *(*tab->project().timeline.sequences)[0];
    std::size_t clips = 0;
    for (const auto& track : *seq.video_tracks) clips += track->clips.size();
    return {tab->name, seq.name, seq.video, clips};
}

// The preset preference is an index: 0 gives 1920x1080, 2 the vertical format and 5 gives
// 1280x720. Index 9 gives the same format as 5, because an index past the end is held at the last
// preset.
TEST(OpenMedia, WithoutATabTheFileGoesIntoAnUntitledProjectOfThePreferredPreset) {
    struct Case {
        const char* what;
        ui::UiLanguage language;
        std::uint64_t preset;
        bool drop;
        std::string tab, sequence;
        document::VideoFormat format;
    };
    const std::vector<Case> cases{
        {"opened, hd",
         ui::UiLanguage::en,
         0,
         false,
         "Untitled",
         "Sequence 1",
         {1920, 1080, {25, 1}}},
        {"opened, vertical",
         ui::UiLanguage::en,
         2,
         false,
         "Untitled",
         "Sequence 1",
         {1080, 1920, {30, 1}}},
        {"dropped, hd720",
         ui::UiLanguage::en,
         5,
         true,
         "Untitled",
         "Sequence 1",
         {1280, 720, {25, 1}}},
        {"an index past the presets takes the last",
         ui::UiLanguage::en,
         9,
         true,
         "Untitled",
         "Sequence 1",
         {1280, 720, {25, 1}}},
        {"in German",
         ui::UiLanguage::de,
         0,
         false,
         "Unbenannt",
         "Sequenz 1",
         {1920, 1080, {25, 1}}},
    };
    MediaFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the file is opened, since the names of the new project and its sequence are
        // taken from the language in use when they are created.
        ui::set_ui_language(c.language);
        testing::FilesWindow f;
        shell::change_app_preferences(f.w.app(),
                                      [&](shell::Preferences& p) { p.sequence_preset = c.preset; });
        f.w.run([&](EditorCx& cx) {
            if (c.drop)
                on_window_file_drop(cx, {files.mp4});
            else
                open_path(cx, files.mp4);
        });
        f.w.test.run_until_parked();
        // Put back before the first ASSERT, which leaves the test on failure and would otherwise
        // leave German set for the tests that follow.
        ui::set_ui_language(ui::UiLanguage::en);
        ASSERT_EQ(f.w.editor().tabs.size(), 1u);
        const ViewedSequence seen = viewed_sequence(f);
        EXPECT_EQ(seen.tab, c.tab);
        EXPECT_EQ(seen.sequence, c.sequence);
        EXPECT_EQ(seen.format, c.format);
        EXPECT_FALSE(f.w.editor().tabs[0].path);
        EXPECT_FALSE(f.w.editor().tabs[0].goal);
        EXPECT_EQ(seen.clips, c.drop ? 0u : 1u)
            << "an opened file is placed; a drop away from the timeline is not";
        EXPECT_EQ((*f.w.editor().tabs[0].project().timeline.media).size(), 1u);
    }
}

TEST(OpenMedia, DroppedFilesOpenTheOthersFirstAndPlaceMediaOnlyOverTheTimeline) {
    MediaFiles files;
    const fs::path project = files.dir / "Trip.vproj";
    {
        // A separate window writes the project file and is gone before the cases start, so each
        // case opens it from disk in a window that has not seen it.
        testing::FilesWindow writer;
        const DocumentId id = writer.w.open(testing::small_project("Trip"), "Trip");
        writer.w.run([&](EditorCx& cx) { save_to_path(cx, id, project, {}); });
        writer.w.test.run_until_parked();
        ASSERT_TRUE(fs::exists(project));
    }
    struct Case {
        const char* what;
        bool over_timeline;
        bool with_project;
        std::size_t tabs;
        std::string tab;
        std::size_t clips;
    };
    const std::vector<Case> cases{
        {"a project, a video and a still over the media panel", false, true, 2, "Trip.vproj", 0},
        {"a project, a video and a still over the timeline", true, true, 2, "Trip.vproj", 2},
        {"a video and a still over the timeline go into the tab in view", true, false, 1, "Film",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FilesWindow f;
        f.w.open(testing::small_project());
        f.w.run([&](EditorCx& cx) {
            cx.editor.timeline_bounds = std::make_shared<std::optional<platform::ui::Bounds>>(
                platform::ui::Bounds{{0, 400}, {1200, 300}});
        });
        // The drop call gets no position, so the pointer has to be moved first. The timeline spans
        // 400 to 700 in height: 500 lies inside it and 100 above it.
        f.w.window->simulate_mouse_move(c.over_timeline ? platform::ui::Point{600, 500}
                                                        : platform::ui::Point{600, 100});
        std::vector<fs::path> dropped{files.mp4, files.png};
        // The project goes between the two media files. Both must still end up in it, so it has to
        // be opened before either of them is imported, whatever the order of the drop.
        if (c.with_project) dropped.insert(dropped.begin() + 1, project);
        f.w.run([&](EditorCx& cx) { on_window_file_drop(cx, dropped); });
        f.w.test.run_until_parked();
        EXPECT_EQ(f.w.editor().tabs.size(), c.tabs);
        const ViewedSequence seen = viewed_sequence(f);
        EXPECT_EQ(seen.tab, c.tab);
        EXPECT_EQ((*f.w.editor().active_document()->project().timeline.media).size(), 2u)
            << "both media files join the project in view";
        EXPECT_EQ(seen.clips, c.clips) << "the video and the still are placed only together";
    }
}

TEST(OpenMedia, FilesDroppedOnATrackGoThereOneAfterAnotherFromThePointer) {
    MediaFiles files;
    struct Case {
        const char* what;
        std::vector<fs::path> (*dropped)(const MediaFiles&);
        // The row's middle under the 30 px ruler: V2, V1, A1, A2 from the top.
        float row_middle;
        // The file names on V1, V2, A1, A2, in order.
        std::vector<std::vector<std::string>> names;
    };
    const std::vector<Case> cases{
        {"a sound on the Music track, then a video on the targets", [](const MediaFiles& m) {
             return std::vector{m.wav, m.mp4};
         }, 198, {{"shot.mp4"}, {}, {}, {"voice.wav"}}},
        {"a video and a still on V2", [](const MediaFiles& m) {
             return std::vector{m.mp4, m.png};
         }, 30, {{}, {"shot.mp4", "still.png"}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FilesWindow f;
        f.w.open(testing::small_project());
        f.w.run([&](EditorCx& cx) {
            cx.editor.timeline_bounds = std::make_shared<std::optional<platform::ui::Bounds>>(
                platform::ui::Bounds{{0, 400}, {1200, 300}});
            // At a zoom of 100 and no scroll, 300 pixels into the clip area stand for 3 s, the
            // start expected below.
            cx.editor.active_document()->zoom = 100;
            cx.editor.active_document()->scroll = 0;
        });
        // 3 s into the clip area.
        f.w.window->simulate_mouse_move({216 + 300, 400 + 30 + c.row_middle});
        f.w.run([&](EditorCx& cx) { on_window_file_drop(cx, c.dropped(files)); });
        f.w.test.run_until_parked();
        const document::Sequence& seq =
            *(*f.w.editor().active_document()->project().timeline.sequences)[0];
        std::vector<std::vector<std::string>> names;
        std::vector<document::ClipRef> placed;
        // Video tracks are visited before audio tracks and from V1 upwards, the reverse of the
        // order on screen, which gives the order used in the expected names.
        for (const document::TrackList* tracks : {&seq.video_tracks, &seq.audio_tracks})
            for (const auto& track : **tracks) {
                names.emplace_back();
                for (const document::ClipRef clip : track->clips) {
                    names.back().push_back(clip->name);
                    placed.push_back(clip);
                }
            }
        EXPECT_EQ(names, c.names);
        ASSERT_EQ(placed.size(), 2u);
        // The clips were collected track by track, not by time. In the first case the video on V1
        // is collected before the sound on A2, although the sound starts first at 3 s.
        std::ranges::sort(placed, {}, &document::ClipRef::start);
        EXPECT_EQ(placed[0].start(), base::Time(3, 1));
        EXPECT_EQ(placed[1].start(), placed[0].end()) << "the second follows the first";
    }
}

// The panel has to allow several files and no folders. Its answer goes through the same import as
// a list of paths, so the new ids are 42 and 43 and the tracks stay empty.
TEST(OpenMedia, TheImportPanelImportsWithoutPlacing) {
    ImportTab t;
    t.f.w.run([](EditorCx& cx) { import_media(cx); });
    const auto& panels = t.f.w.test.platform().path_panels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(panels[0].files);
    EXPECT_FALSE(panels[0].directories);
    EXPECT_TRUE(panels[0].multiple);
    EXPECT_EQ(panels[0].prompt_label, "Import Media…");
    ASSERT_TRUE(t.f.w.test.platform().answer_path_panel(std::vector{t.files.wav, t.files.png}));
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.media_ids(), (std::vector<std::uint64_t>{42, 43}));
    EXPECT_TRUE((*(*t.tab().project().timeline.sequences)[0]->audio_tracks)[0]->clips.empty());

    t.f.w.run([](EditorCx& cx) { import_media(cx); });
    // An answer without paths stands for a cancelled panel, and the media count must stay at two.
    ASSERT_TRUE(t.f.w.test.platform().answer_path_panel(std::nullopt));
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.media_ids().size(), 2u) << "a cancelled panel imports nothing";

    testing::FilesWindow empty;
    empty.w.run([](EditorCx& cx) { import_media(cx); });
    EXPECT_TRUE(empty.w.test.platform().path_panels().empty()) << "no panel without a tab";
}

}  // namespace
}  // namespace vantor_app::editor
