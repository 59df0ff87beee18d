/*
 * Drives the export commands from the chosen preset through the save panel to the export queue,
 * with the panel's and the question's answers supplied by the test. Exporting a known choice
 * stores its position in the preferences and opens a panel; the path picked there gets the
 * choice's extension, may raise a question about replacing a file, and then becomes a queue entry.
 * The sheet's starting values are read from the same preferences and from the sequence in view.
 */
#include "vantor_app/editor/commands/export_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "editor_files_fixture.hpp"
#include "shell/preferences.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using base::Time;

// A files window with one saved tab on an empty sequence, plus a scratch folder that stands in for
// the user's videos folder.
struct ExportTab {
    testing::FilesWindow f;
    base::test::ScratchDir dir;
    DocumentId id = 0;

    // Calls `add_tab` itself because the window's own `open` passes no path, and the proposed
    // folder depends on it. The toast is dismissed so that later checks see only what the export
    // shows.
    explicit ExportTab(std::string name = "Untitled", std::optional<fs::path> path = std::nullopt) {
        f.w.test.platform().set_standard_folder(platform::ui::StandardFolder::Videos,
                                                dir / "Videos");
        f.w.run([&](EditorCx& cx) {
            id = add_tab(cx, std::move(name), std::move(path),
                         document::history::History(testing::small_project(), true), {});
            ui::dismiss_toast(cx.app());
        });
    }
    void export_file(std::string_view choice, bool queued = false) {
        f.w.run([&](EditorCx& cx) {
            // The full qualification is needed: inside this struct the plain name finds the member
            // function, which hides the free one.
            vantor_app::editor::export_file(cx, choice, false, false, queued);
        });
    }
    // Valid only after a known choice was exported, since `back()` on an empty list is undefined.
    const platform::ui::TestPlatform::NewPathPanel& panel() {
        return f.w.test.platform().new_path_panels().back();
    }
    std::uint8_t stored_choice() {
        return shell::Preferences::global_or_default(f.w.app()).export_preset;
    }
    const ExportQueue& queue() { return f.w.editor().export_queue; }
};

// The save panel opens in the project's folder, else the videos folder, with the tab's name and
// the choice's extension.
TEST(ExportCommands, TheSavePanelProposesAFolderAndAName) {
    // The name loses what follows its last dot before the extension is added: "Trip 2.1" gives
    // "Trip 2.mov". A leading dot does not count, so ".hidden" stays whole, and an empty name
    // becomes "Untitled".
    struct Case {
        const char* name;
        std::optional<fs::path> path;
        const char* choice;
        const char* folder;  // empty: the videos folder
        const char* file;
    };
    const Case cases[] = {
        {"Untitled", std::nullopt, "youtube_1080p", "", "Untitled.mp4"},
        {"Trip", fs::path("/a/b/Trip.vproj"), "youtube_1080p", "/a/b", "Trip.mp4"},
        {"Trip 2.1", std::nullopt, "prores", "", "Trip 2.mov"},
        {".hidden", std::nullopt, "youtube_1080p", "", ".hidden.mp4"},
        {"Untitled", std::nullopt, "audio", "", "Untitled.m4a"},
        {"", std::nullopt, "same", "", "Untitled.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportTab t(c.name, c.path);
        t.export_file(c.choice);
        ASSERT_EQ(t.f.w.test.platform().new_path_panels().size(), 1u);
        EXPECT_EQ(t.panel().directory, *c.folder ? fs::path(c.folder) : t.dir / "Videos");
        EXPECT_EQ(t.panel().suggested_name, c.file);
    }
}

// The choice is remembered by its position; an unknown id does nothing at all; a stored
// position past the table preselects the first choice.
TEST(ExportCommands, TheChoiceIsRememberedByItsPosition) {
    ExportTab t;
    t.export_file("master_4k");
    // Positions count from zero, so the ninth choice, master_4k, is stored as 8.
    EXPECT_EQ(t.stored_choice(), 8);
    std::optional<ExportSheetStart> start;
    t.f.w.run([&](EditorCx& cx) { start = export_sheet_start(cx); });
    ASSERT_TRUE(start);
    EXPECT_EQ(start->choice, "master_4k");
    t.export_file("youtube_1080p");
    EXPECT_EQ(t.stored_choice(), 0);
    t.export_file("no such choice");
    // Still two panels from the two known choices: the unknown one opened none and left the stored
    // position alone.
    EXPECT_EQ(t.f.w.test.platform().new_path_panels().size(), 2u);
    EXPECT_EQ(t.stored_choice(), 0);
    // The table has twelve choices, so 12 is the first position past its end and 11 the last valid
    // one.
    for (std::uint8_t position : {12, 255})
        EXPECT_EQ(remembered_export_choice(position).id, "youtube_1080p");
    EXPECT_EQ(remembered_export_choice(11).id, "audio");
}

// The sheet starts from the sequence's length, range and captions, both switches off.
TEST(ExportCommands, TheSheetStartsFromTheSequenceInView) {
    ExportTab t;
    std::optional<ExportSheetStart> start;
    t.f.w.run([&](EditorCx& cx) { start = export_sheet_start(cx); });
    ASSERT_TRUE(start);
    EXPECT_EQ(start->duration, Time{});
    EXPECT_FALSE(start->has_range);
    EXPECT_FALSE(start->has_captions);
    EXPECT_FALSE(start->use_range);
    EXPECT_FALSE(start->burn_captions);

    // Without a tab there is no sequence to describe, and the function returns an empty optional.
    testing::FilesWindow none;
    none.w.run([&](EditorCx& cx) { EXPECT_FALSE(export_sheet_start(cx)); });
}

// An empty sequence has nothing to export; without a tab Export does nothing.
TEST(ExportCommands, ExportSaysWhenTheTimelineIsEmpty) {
    ExportTab t;
    t.f.w.run([](EditorCx& cx) { on_export(cx); });
    EXPECT_EQ(t.f.toast(), "There is nothing in the timeline to export yet.");

    testing::FilesWindow none;
    none.w.run([](EditorCx& cx) { on_export(cx); });
    EXPECT_EQ(none.toast(), "");
}

// The chosen file takes the choice's extension. When that names another file that exists, the
// user is asked first; Cancel or a dismissed question queues nothing.
TEST(ExportCommands, TheChosenFileTakesTheChoicesExtensionAndAnotherFileIsAskedAbout) {
    struct Case {
        const char* name;
        const char* chosen;
        bool other_exists;
        // The index of the button pressed, 0 for Replace and 1 for Cancel; nullopt means that the
        // question was dismissed, or that none is expected.
        std::optional<std::size_t> answer;
        bool asked;
        bool queued;
    };
    const Case cases[] = {
        {"new name", "Trip.mov", false, std::nullopt, false, true},
        {"the panel's own name", "Trip.mp4", true, std::nullopt, false, true},
        {"replace", "Trip.mov", true, 0, true, true},
        {"cancel", "Trip.mov", true, 1, true, false},
        {"dismissed", "Trip", true, std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportTab t;
        if (c.other_exists) base::test::write_file(t.dir / "Trip.mp4", "someone else's film");
        // The answer must be waiting before the path is chosen, because choosing it is what raises
        // the question.
        t.f.answers.push_back(c.answer);
        t.export_file("youtube_1080p", true);
        t.f.choose_new_path(t.dir / c.chosen);
        EXPECT_EQ(t.f.questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(t.f.questions[0], "“Trip.mp4” already exists. Replace it?");
        }
        // An assertion, since the lines below read the first entry.
        ASSERT_EQ(t.queue().entries.size(), c.queued ? 1u : 0u);
        if (!c.queued) continue;
        EXPECT_EQ(t.queue().entries[0].target, t.dir / "Trip.mp4");
        EXPECT_EQ(t.queue().entries[0].name, "Trip.mp4");
    }
    // Closing the panel without a path ends the export before anything is queued.
    ExportTab cancelled;
    cancelled.export_file("youtube_1080p");
    cancelled.f.choose_new_path(std::nullopt);
    EXPECT_TRUE(cancelled.queue().entries.empty());
}

}  // namespace
}  // namespace vantor_app::editor
