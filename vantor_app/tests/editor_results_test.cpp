// The demo, the recent files, the sheet results and the start screen's new projects, run on
// the editor in its window.

#include <gtest/gtest.h>

#include "base/testing/command_run.hpp"
#include "editor_files_fixture.hpp"
#include "project_builder.hpp"
#include "shell/data_folder.hpp"
#include "shell/preference_updates.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/tip.hpp"
#include "vantor_app/editor/commands/sheet_results.hpp"
#include "vantor_app/editor/documents/demo_project.hpp"
#include "vantor_app/editor/documents/new_project_steps.hpp"
#include "vantor_app/editor/documents/recent_files.hpp"
#include "vantor_app/editor/documents/save_flow.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using document::FrameRate;
using document::VideoFormat;
using testing::FilesWindow;
using testing::small_project;

// Gives the app its own shared copy of the preferences, so a row can change its local ones
// afterwards without effect.
void install_preferences(platform::ui::App& app, const shell::Preferences& preferences) {
    shell::install_preferences(std::make_shared<shell::Preferences>(preferences), app);
}

// Opens the demo three times: first with no file built, then with its tab open behind another,
// then with its tab closed but the file in place.
TEST(Demo, IsBuiltOnceOpenedAndOnlyBroughtIntoViewWhileOpen) {
    FilesWindow f;
    f.w.run([](EditorCx& cx) { open_demo(cx); });
    f.w.test.run_until_parked();
    const fs::path file = *shell::data_folder() / "Demo" / "Aurora Trip" / "Aurora Trip.vproj";
    ASSERT_EQ(f.w.editor().tabs.size(), 1u) << f.toast();
    EXPECT_EQ(f.w.editor().tabs[0].path, file);
    EXPECT_EQ(f.w.editor().tabs[0].name, "Aurora Trip.vproj");
    // The recent list holds the canonical path while the tab keeps the path as it was built, so
    // the two can differ where a folder is reached through a link.
    EXPECT_EQ(f.w.editor().recent_files.paths.front(), fs::canonical(file));
    // The write time is the proof against a second build: the last open must leave it unchanged.
    const auto built = fs::last_write_time(file);

    // Takes the view away from the demo, so that opening it again has something to bring back.
    f.w.open(small_project());
    // The checks follow without running the app until parked, because an open demo is found in the
    // tabs and no background work is needed.
    f.w.run([](EditorCx& cx) { open_demo(cx); });
    EXPECT_EQ(f.w.editor().tabs.size(), 2u);
    EXPECT_EQ(f.w.editor().active_tab, 0u) << "the demo's tab came into view at once";

    // With its tab gone the demo has to be read again, this time from the existing file, which
    // brings the count back to two.
    f.w.run([](EditorCx& cx) { close_tab(cx, 0); });
    f.w.run([](EditorCx& cx) { open_demo(cx); });
    f.w.test.run_until_parked();
    EXPECT_EQ(f.w.editor().tabs.size(), 2u);
    EXPECT_EQ(fs::last_write_time(file), built);
}

// Hands the error straight to the step that finishes the demo, so no failing disk is needed. The
// reason goes into the message and no tab is opened.
TEST(Demo, AFailureIsShown) {
    FilesWindow f;
    f.w.run([](EditorCx& cx) { finish_demo_project(cx, std::unexpected("no room")); });
    EXPECT_EQ(f.toast(), "The demo project could not be made: no room");
    EXPECT_TRUE(f.w.editor().tabs.empty());
}

// The paths of recent.json, one a line, as jq reads them.
std::string recent_json_paths() {
    // Reads the file on disk and not the list in memory, so these tests also show that a change
    // was written. jq ends each path with a newline, which makes an empty list an empty string.
    return base::test::run_command("jq -r '.paths[]' '" +
                                   (*shell::data_folder() / "recent.json").string() + "'")
        .output;
}

// Saves a, then b, then a again. The expected file has a before b on two lines; a duplicate would
// make three, and a list that did not move entries would start with b.
TEST(RecentFiles, ASecondSaveKeepsOneEntryFirst) {
    FilesWindow f;
    const DocumentId a = f.w.open(small_project());
    const DocumentId b = f.w.open(small_project());
    const fs::path first = f.data.scratch() / "a.vproj", second = f.data.scratch() / "b.vproj";
    // Each save is finished before the next one starts, because the order of the list follows the
    // order in which saves complete.
    f.w.run([&](EditorCx& cx) { save_to_path(cx, a, first); });
    f.w.test.run_until_parked();
    f.w.run([&](EditorCx& cx) { save_to_path(cx, b, second); });
    f.w.test.run_until_parked();
    // The tab already has a path from its first save, so this one writes there again.
    f.w.run([&](EditorCx& cx) { save(cx, a, false); });
    f.w.test.run_until_parked();
    EXPECT_EQ(recent_json_paths(),
              fs::canonical(first).string() + "\n" + fs::canonical(second).string() + "\n");
}

// The smaller of the preference and twenty wins: a limit of 50 keeps 20, while 3 and 10 are kept
// as they are.
TEST(RecentFiles, TheListKeepsItsLimitAndNeverMoreThanTwenty) {
    const std::pair<std::uint64_t, std::size_t> rows[] = {{50, 20}, {3, 3}, {10, 10}};
    for (const auto& [limit, kept] : rows) {
        SCOPED_TRACE(limit);
        FilesWindow f;
        shell::Preferences preferences;
        preferences.recent_limit = limit;
        install_preferences(f.w.app(), preferences);
        f.w.run([&](EditorCx& cx) {
            // Twenty-five entries exceed each limit in the table. The newest goes to the front, so
            // p24 must lead the file. None of these files is made, so remembering a path does not
            // depend on it existing.
            for (int i = 0; i < 25; ++i)
                remember_recent(cx, f.data.scratch() / ("p" + std::to_string(i) + ".vproj"));
        });
        const auto lines = recent_json_paths();
        EXPECT_EQ(static_cast<std::size_t>(std::ranges::count(lines, '\n')), kept);
        EXPECT_TRUE(lines.starts_with((f.data.scratch() / "p24.vproj").string() + "\n"));
    }
}

// Forgetting has to do three things: take out each entry with the path, write the file, and ask
// for a new frame.
TEST(RecentFiles, ForgettingRewritesTheListAndDraws) {
    FilesWindow f;
    f.w.run([&](EditorCx& cx) {
        remember_recent(cx, "/p/a.vproj");
        remember_recent(cx, "/p/b.vproj");
        // Pushed in behind the back of remember_recent, which would have merged it, so that the
        // list holds the path twice and one removal would not be enough.
        cx.editor.recent_files.paths.push_back("/p/a.vproj");
    });
    // Uses up the frame that the additions asked for, so a frame requested at the end can come
    // only from the forgetting.
    f.w.window->draw();
    f.w.run([&](EditorCx& cx) { forget_recent_file(cx, "/p/a.vproj"); });
    EXPECT_EQ(recent_json_paths(), "/p/b.vproj\n");
    EXPECT_TRUE(f.w.window->frame_requested());
}

// A tab whose sequence is 2560 × 1440 at 48 fps with non-square pixels.
document::Project odd_project() {
    // Parts of a project are shared, so both the sequence list and the sequence in it go through
    // make_mut before they may be written.
    document::Project project = small_project("Odd");
    auto& sequence = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
    // Width, height, frame rate, drop frame and pixel shape. They differ from the 1920 × 1080 at
    // 25 fps with square pixels of a new project, so a field lost on the way falls back visibly.
    sequence.video = {2560, 1440, {48, 1}, false, {4, 3}};
    return project;
}

// Feeds the sheet's result straight to its OK step and looks at the project that comes out, with
// and without a tab in view.
TEST(SequenceSheet, EachModeDoesWhatItSays) {
    using Mode = SequenceSheetMode;
    struct Row {
        const char* name;
        bool with_tab;
        // Name, picture size, frame rate and mode. An empty name or an unset size or rate means
        // that the sheet gave none.
        SequenceSheetResult result;
        std::size_t tabs;
        std::string tab_name;
        std::size_t sequences;
        std::string active_name;
        VideoFormat active_format;
        std::string step;
    };
    // Values left out are kept in settings mode and take defaults in a new sequence. The second
    // row gives only 30000/1001, so 2560 × 1440 and the 4:3 pixels stay while drop frame turns on;
    // 60000/1001 turns it on too, and 48/1, 30/1 and 25/1 leave it off. A new sequence in the odd
    // tab gets square pixels and does not inherit 4:3.
    const Row rows[] = {
        {"a rename keeps the sequence whole",
         true,
         {"Renamed", {}, {}, Mode::settings},
         1,
         "Odd",
         1,
         "Renamed",
         {2560, 1440, {48, 1}, false, {4, 3}},
         "Sequence settings"},
        {"a new rate brings its drop frame",
         true,
         {"", {}, FrameRate{30000, 1001}, Mode::settings},
         1,
         "Odd",
         1,
         "Sequence 1",
         {2560, 1440, {30000, 1001}, true, {4, 3}},
         "Sequence settings"},
        {"settings without a tab do nothing",
         false,
         {"X", {}, {}, Mode::settings},
         0,
         "",
         0,
         "",
         {},
         ""},
        {"a new sequence in the tab",
         true,
         {"B-roll", media::PictureSize{1080, 1920}, FrameRate{30, 1}, Mode::new_sequence},
         1,
         "Odd",
         2,
         "B-roll",
         {1080, 1920, {30, 1}, false, {1, 1}},
         "New sequence"},
        {"a new sequence without a tab is a new project",
         false,
         {"", {}, {}, Mode::new_sequence},
         1,
         "Sequence 1.vproj",
         1,
         "Sequence 1",
         {1920, 1080, {25, 1}, false, {1, 1}},
         "Opened"},
        {"a new project",
         true,
         {"Trip", media::PictureSize{3840, 2160}, FrameRate{60000, 1001}, Mode::new_project},
         2,
         "Trip.vproj",
         1,
         "Trip",
         {3840, 2160, {60000, 1001}, true, {1, 1}},
         "Opened"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FilesWindow f;
        if (row.with_tab) f.w.open(odd_project(), "Odd");
        f.w.run([&](EditorCx& cx) { run_editor_continuation_sequence_sheet_ok(cx, row.result); });
        const Editor& editor = f.w.editor();
        ASSERT_EQ(editor.tabs.size(), row.tabs);
        // Without a tab there is no active document to look into.
        if (!row.tabs) continue;
        const OpenDocument& tab = *editor.active_document();
        EXPECT_EQ(tab.name, row.tab_name);
        const document::Project& project = tab.project();
        ASSERT_EQ(project.timeline.sequences->size(), row.sequences);
        // project.active is an id and not a position, so the sequence is searched for; a new
        // sequence has to be the active one as well.
        const auto& active = *std::ranges::find(*project.timeline.sequences, project.active,
                                                [](const auto& s) { return s->id; });
        EXPECT_EQ(active->name, row.active_name);
        EXPECT_EQ(active->video, row.active_format);
        // Video and audio tracks together come to four in each row, so new sequences start with
        // the same number as the one in the sample project.
        EXPECT_EQ(active->video_tracks->size() + active->audio_tracks->size(), 4u);
        // For a new project the last step is "Opened": its name and format belong to the opening,
        // and undo cannot take them away.
        EXPECT_EQ(document::history::label_text(tab.edits.history.steps().back().label), row.step);
    }
}

// The sheet carries two things, a speed change and the ripple choice. The choice is kept as a
// preference even when there is no tab or the change is refused.
TEST(SpeedSheet, TheRippleChoiceStaysWhateverTheSpeedChangeDoes) {
    struct Row {
        const char* name;
        bool with_tab;
        std::uint64_t clip;
        double percent;
        // The speed the clip must end up with; unset where no clip may change.
        std::optional<double> ratio;
    };
    // Percent is held between 5 and 2000 before it becomes a ratio: 1 is raised to 5 and gives
    // 0.05, 5000 is lowered to 2000 and gives 20.
    const Row rows[] = {
        {"no tab", false, 10, 50, std::nullopt},
        {"a missing clip is refused", true, 99, 50, std::nullopt},
        {"1 percent is 5", true, 10, 1, 0.05},
        {"5000 percent is 2000", true, 10, 5000, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FilesWindow f;
        install_preferences(f.w.app(), shell::Preferences{});
        ai::testing::ProjectBuilder builder;
        // The clip gets the id 10 that the rows name, which leaves 99 as the id of no clip.
        builder.add(2, 10, base::Time{0, 1}, base::Time{10, 1});
        const DocumentId id = row.with_tab ? f.w.open(builder.build()) : 0;
        f.w.run([&](EditorCx& cx) {
            run_editor_continuation_speed_sheet_ok(cx, {row.clip, row.percent, false, false, true});
        });
        // Checked ahead of the branches below, so it holds for each row, including those where no
        // speed changes.
        EXPECT_FALSE(shell::Preferences::global_or_default(f.w.app()).ripple_speed);
        if (!row.with_tab) continue;
        const OpenDocument& tab = *f.tab(id);
        if (!row.ratio) {
            // The one step is the opening of the project: a refused change adds nothing to undo
            // and is told to the user in a toast.
            EXPECT_EQ(tab.edits.history.steps().size(), 1u);
            EXPECT_FALSE(f.toast().empty());
            continue;
        }
        EXPECT_EQ(document::history::label_text(tab.edits.history.steps().back().label), "Speed");
        const auto& track = *(*tab.project().timeline.sequences)[0]->video_tracks->front();
        EXPECT_DOUBLE_EQ(track.clips[0]->speed.ratio, *row.ratio);
    }
}

// A goal makes a project with a fitting format, starts its guide if guides are shown, and asks for
// media at once. Goal 0 is upright at 30 fps; 1 and 6 are 1920 × 1080 at 25.
TEST(StartGoals, AGoalOpensItsProjectAndItsGuide) {
    struct Row {
        std::uint8_t goal;
        bool show_guides;
        std::string tab;
        VideoFormat format;
        std::optional<std::string> guide;
    };
    const Row rows[] = {
        {0,
         true,
         "Make a short for social media.vproj",
         {1080, 1920, {30, 1}, false, {1, 1}},
         "vantor-short"},
        {1,
         true,
         "Trim a long recording.vproj",
         {1920, 1080, {25, 1}, false, {1, 1}},
         "vantor-trim"},
        {6,
         false,
         "Make a slideshow from photos.vproj",
         {1920, 1080, {25, 1}, false, {1, 1}},
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tab);
        FilesWindow f;
        shell::Preferences preferences;
        preferences.show_guides = row.show_guides;
        // Whether guides are shown is held in two places, the preferences and the ui's own switch,
        // and both must be set before the goal runs.
        install_preferences(f.w.app(), preferences);
        ui::set_show_guides(row.show_guides, f.w.app());  // as the program's start applies them
        f.w.run([&](EditorCx& cx) { run_editor_continuation_start_goal(cx, row.goal); });
        ASSERT_EQ(f.w.editor().tabs.size(), 1u);
        const OpenDocument& tab = f.w.editor().tabs[0];
        EXPECT_EQ(tab.name, row.tab);
        EXPECT_EQ(tab.goal, row.goal);
        // The new project counts as having nothing to save although it has no file yet, so closing
        // it untouched would not raise a question.
        EXPECT_TRUE(tab.clean());
        const auto& sequence = *tab.project().timeline.sequences->front();
        EXPECT_EQ(sequence.name, "Sequence 1");
        EXPECT_EQ(sequence.video, row.format);
        const EditorGuide* guide = running_guide(f.w.app());
        // Fatal on a mismatch, so the block below may read row.guide whenever a guide was found.
        ASSERT_EQ(guide != nullptr, row.guide.has_value());
        if (guide) {
            EXPECT_EQ(guide->key, *row.guide);
        }
        // The first step's hint at the Import button, and the import's panel.
        const auto* hint = f.w.app().try_global<shell::GuideHintGlobal>();
        // A missing global and a global without a hint both become "none", so one comparison
        // covers rows with and without a guide.
        EXPECT_EQ(hint && hint->hint ? hint->hint->step + " at " + hint->hint->target : "none",
                  row.guide ? "import at import" : "none");
        // The panel opens in the last row too, where guides are off: importing belongs to the goal
        // and not to the guide.
        const auto& panels = f.w.test.platform().path_panels();
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0].prompt_label, "Import Media…");
        EXPECT_TRUE(panels[0].multiple);
        // Dismisses the panel and lets the app finish, so that no import is still waiting when the
        // window is destroyed.
        ASSERT_TRUE(f.w.test.platform().answer_path_panel(std::nullopt));
        f.w.test.run_until_parked();
    }
}

// Starts goal 0, then goal 3, then a number past the end, all in one update.
TEST(StartGoals, ASecondGoalReplacesTheFirstGuide) {
    FilesWindow f;
    f.w.run([&](EditorCx& cx) {
        run_editor_continuation_start_goal(cx, 0);
        // Marks a step of the first guide as done. The second guide has to begin with an empty
        // set, or its import step would look finished before the user did anything.
        cx.app().update_global<EditorGuide>(
            [](EditorGuide& guide, platform::ui::App&) { guide.done.insert("import"); });
        run_editor_continuation_start_goal(cx, 3);
        // Must change nothing: two tabs remain, one each for goals 0 and 3, and the guide stays
        // that of goal 3.
        run_editor_continuation_start_goal(cx, 7);
    });
    EXPECT_EQ(f.w.editor().tabs.size(), 2u) << "no goal 7";
    const EditorGuide* guide = running_guide(f.w.app());
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->key, "vantor-subtitles");
    EXPECT_TRUE(guide->done.empty());
    EXPECT_EQ(guide->steps[2].text, "Import or type the captions");
}

// Card 4 makes a 1080 × 1080 project at 30 fps, while 6 is no card and adds no tab, so the count
// is one after both calls.
TEST(StartGoals, ASizeCardOpensAnUntitledProjectOfThatSize) {
    FilesWindow f;
    f.w.run([&](EditorCx& cx) {
        run_editor_continuation_new_project_of_size(cx, 4);
        run_editor_continuation_new_project_of_size(cx, 6);
    });
    ASSERT_EQ(f.w.editor().tabs.size(), 1u);
    const OpenDocument& tab = f.w.editor().tabs[0];
    EXPECT_EQ(tab.name, "Untitled.vproj");
    // A size card sets no goal, unlike the start goals above, which record theirs on the tab.
    EXPECT_FALSE(tab.goal);
    EXPECT_EQ(tab.project().timeline.sequences->front()->video,
              (VideoFormat{1080, 1080, {30, 1}, false, {1, 1}}));
    // The untitled name is taken in the language in force when the project is made. The language
    // is shared by the process, so it is set back before the check that could fail.
    ui::set_ui_language(ui::UiLanguage::de);
    f.w.run([&](EditorCx& cx) { run_editor_continuation_new_project_of_size(cx, 0); });
    ui::set_ui_language(ui::UiLanguage::en);
    EXPECT_EQ(f.w.editor().tabs[1].name, "Unbenannt.vproj");
}

}  // namespace
}  // namespace vantor_app::editor
