/*
 * Runs the search for missing media from start to finish in a test window. A tab with one missing
 * item is opened, relink_in_folders or the on_relink command starts the work, and
 * run_until_parked() lets the result reach the tab. The tests then read the item's path, the
 * history, the missing list and the toast. Whatever a test does between search() and
 * run_until_parked() happens before the result is applied.
 */
#include "vantor_app/editor/results/relink.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/fingerprint.hpp"
#include "base/testing/scratch_dir.hpp"
#include "document/history/commit.hpp"
#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"
#include "ui/i18n/language.hpp"
#include "vantor_app/editor/commands/import_relink.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

// A tab whose item 10 "take.wav" went missing from `gone`; its file now lies in found/deeper.
struct RelinkTab {
    testing::FilesWindow f;
    base::test::ScratchDir dir;
    DocumentId id = 0;
    document::MediaItem missing;

    RelinkTab() {
        const fs::path gone = dir / "take.wav";
        base::test::write_file(gone, "the sound of a take");
        missing.id = 10;
        missing.name = "take.wav";
        missing.path = gone;
        // Taken while the file is still at its old path. The rename below leaves the contents
        // alone, so the moved file has the same fingerprint.
        missing.fingerprint = *base::fingerprint_file(gone);
        fs::create_directories(dir / "found" / "deeper");
        fs::rename(gone, dir / "found" / "deeper" / "take.wav");
        document::Project project = testing::small_project();
        document::make_mut(project.timeline.media).push_back(document::share(missing));
        id = f.w.open(std::move(project));
        // Entered by hand, so the tab counts item 10 as missing from the start.
        f.w.run([&](EditorCx& cx) { cx.editor.find_tab(id)->missing_media = {10}; });
    }
    const OpenDocument& tab() { return *f.tab(id); }
    // Index 0 is item 10, as the small project has no media of its own.
    const document::MediaItem& item() { return *(*tab().project().timeline.media).at(0); }
    // Only starts the search; the tab shows no result until run_until_parked() has run.
    void search() {
        f.w.run([&](EditorCx& cx) {
            relink_in_folders(cx, id, {missing}, {dir / "found"}, std::nullopt);
        });
    }
};

TEST(Relink, TheFoundFileIsLinkedInOneStep) {
    RelinkTab t;
    t.search();
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.item().path, t.dir / "found" / "deeper" / "take.wav");
    EXPECT_EQ(testing::current_label(t.tab()), "Find files");
    EXPECT_TRUE(t.tab().missing_media.empty());
    EXPECT_EQ(t.f.toast(), "1 file found again");
    t.f.w.run([&](EditorCx& cx) {
        document::history::undo_edit(cx.editor.find_tab(t.id)->edits, cx.now());
    });
    EXPECT_EQ(t.item().path, t.dir / "take.wav") << "undo restores the old path";
}

// The rename and the new path must both survive, so the result has to go into the project as it is
// when the search ends, not into the state from when it began.
TEST(Relink, EditsMadeDuringTheSearchStay) {
    RelinkTab t;
    t.search();
    // While the search runs, the item is renamed and a sequence is added.
    t.f.w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.find_tab(t.id);
        document::Project p = tab.project();
        document::make_mut(document::make_mut(p.timeline.media)[0]).name = "Interview";
        document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {}, cx.now());
    });
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.item().name, "Interview");
    EXPECT_EQ(t.item().path, t.dir / "found" / "deeper" / "take.wav");
}

TEST(Relink, TheResultStaysWithItsTab) {
    RelinkTab t;
    t.search();
    // Opening this tab makes it the active one, so a result applied to the active tab instead of
    // the one that asked would show up here.
    const DocumentId other = t.f.w.open(testing::small_project("Other"), "Other");
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.item().path, t.dir / "found" / "deeper" / "take.wav");
    EXPECT_TRUE(t.f.tab(other)->project().timeline.media->empty());
    EXPECT_EQ(t.f.w.editor().active_document()->document_id, other);

    document::MediaItem elsewhere = t.missing;
    t.f.w.run([&](EditorCx& cx) { finish_relink(cx, 99, {elsewhere}); });
    // The opened project counts as the first step and the relink above as the second. Id 99
    // belongs to no open tab, so its result must not add a third.
    EXPECT_EQ(t.f.tab(t.id)->edits.history.steps().size(), 2u) << "a closed tab's result drops";
}

TEST(Relink, NothingFoundMakesNoStep) {
    RelinkTab t;
    // The folder is still there to be searched, but it no longer holds the file.
    fs::remove(t.dir / "found" / "deeper" / "take.wav");
    t.search();
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.f.toast(), "No missing file was found there.");
    // Just the step from opening: a search without a find leaves nothing to undo, and the item
    // stays listed as missing.
    EXPECT_EQ(t.tab().edits.history.steps().size(), 1u);
    EXPECT_EQ(t.tab().missing_media, (std::vector<std::uint64_t>{10}));
}

TEST(Relink, FindMissingFilesAsksForAFolderOnlyWhenSomethingIsMissing) {
    struct Case {
        const char* what;
        ui::UiLanguage language;
        bool missing;
        std::string toast;
    };
    const std::vector<Case> cases{
        {"nothing missing", ui::UiLanguage::en, false, "No media file is missing."},
        {"nothing missing, in German", ui::UiLanguage::de, false, "Keine Mediendatei fehlt."},
        {"one file missing", ui::UiLanguage::en, true, "1 file found again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the tab is made, so that its messages come out in the row's language.
        ui::set_ui_language(c.language);
        RelinkTab t;
        if (!c.missing)
            t.f.w.run([&](EditorCx& cx) { cx.editor.find_tab(t.id)->missing_media = {}; });
        t.f.w.run([](EditorCx& cx) { on_relink(cx); });
        const auto& panels = t.f.w.test.platform().path_panels();
        // With nothing missing, the command goes straight to the toast and opens no panel.
        ASSERT_EQ(panels.size(), c.missing ? 1u : 0u);
        if (c.missing) {
            EXPECT_FALSE(panels[0].files);
            EXPECT_TRUE(panels[0].directories);
            EXPECT_FALSE(panels[0].multiple);
            EXPECT_EQ(panels[0].prompt_label, "Look in this folder");
            ASSERT_TRUE(t.f.w.test.platform().answer_path_panel(std::vector{t.dir / "found"}));
            t.f.w.test.run_until_parked();
            const fs::path found = t.dir / "found" / "deeper" / "take.wav";
            EXPECT_EQ(t.item().path, found);
            EXPECT_EQ(t.tab().media_cache->source_path(10), found)
                << "the links are resolved again with the found file";
        }
        // The language outlives the tab, so it is put back for the tests that follow. The German
        // row still matches below because the toast already holds its finished text.
        ui::set_ui_language(ui::UiLanguage::en);
        EXPECT_EQ(t.f.toast(), c.toast);
    }
}

TEST(Relink, ACancelledFolderPanelSearchesNothing) {
    RelinkTab t;
    t.f.w.run([](EditorCx& cx) { on_relink(cx); });
    // An answer of nullopt stands for a cancelled panel. The history keeps its single step and the
    // item its old path.
    ASSERT_TRUE(t.f.w.test.platform().answer_path_panel(std::nullopt));
    t.f.w.test.run_until_parked();
    EXPECT_EQ(t.tab().edits.history.steps().size(), 1u);
    EXPECT_EQ(t.item().path, t.dir / "take.wav");
}

}  // namespace
}  // namespace vantor_app::editor
