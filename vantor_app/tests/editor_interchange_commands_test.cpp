/*
 * Runs the editor's import and export commands for timelines and captions against a test platform
 * that records file panels. A test presses an action by name, checks the panel it asked for,
 * answers with a path in a scratch folder, and then looks at the written file, the toast or the
 * project. Other tests hand a path straight to open_path or import_timeline, to cover unreadable
 * files and edits made while a file is being read. Reads finish only when the test runs the window
 * until it is parked, so the order of those calls decides what happens during a read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "document/history/commit.hpp"
#include "editor_files_fixture.hpp"
#include "export_queue_fixture.hpp"
#include "handler_named.hpp"
#include "interchange_samples.hpp"
#include "results_fixture.hpp"
#include "ui/i18n/language.hpp"
#include "vantor_app/editor/commands/interchange_commands.hpp"
#include "vantor_app/editor/documents/open_files.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;

// A reference, so nothing is copied out of the other variable while globals are still being
// initialised.
const fs::path& kSamples = interchange::test::interchange_samples;

// The editor with its documents folder in a scratch folder.
struct FileCommands {
    testing::FilesWindow f;
    // Must stay above documents, whose initialiser uses it; members are built in the order they
    // are declared.
    base::test::ScratchDir dir;
    fs::path documents = dir / "Documents";

    FileCommands() {
        fs::create_directories(documents);
        f.w.test.platform().set_standard_folder(pui::StandardFolder::Documents, documents);
    }
    void press(std::string_view action) {
        // A failed assertion returns from press alone, and the calling test carries on.
        const EditorActionHandler handler = testing::handler_named(action);
        ASSERT_TRUE(handler) << action;
        f.w.run([&](EditorCx& cx) { handler(cx); });
    }
    const OpenDocument& tab() { return *f.w.editor().active_document(); }
    std::size_t sequences() { return tab().project().timeline.sequences->size(); }
    void choose(fs::path path) {
        ASSERT_TRUE(f.w.test.platform().answer_path_panel(std::vector{std::move(path)}));
        // Lets the work that follows the answer finish, so callers can check the project or the
        // toast right away.
        f.w.test.run_until_parked();
    }
};

TEST(TimelineFileCommands, TheSavePanelSuggestsTheTabsStemInTheProjectsFolder) {
    struct Case {
        const char* what;
        const char* action;
        const char* tab;
        bool saved;  // the tab has a file in the scratch folder
        const char* name;
    };
    const std::vector<Case> cases{
        {"a saved project, Premiere XML", "vantor::ExportPremiereXml", "Interview.vproj", true,
         "Interview.xml"},
        {"never saved", "vantor::ExportTimeline", "Untitled", false, "Untitled.fcpxml"},
        {"a name of dots only", "vantor::ExportTimeline", "..", false, "timeline.fcpxml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileCommands t;
        const DocumentId id = t.f.w.open(testing::small_project(), c.tab);
        // Only the tab's path is set; no file or "cut" folder is made. The panel is expected to
        // start in the path's parent folder, and in Documents for a tab without a path.
        if (c.saved)
            t.f.w.run([&](EditorCx& cx) { cx.editor.find_tab(id)->path = t.dir / "cut" / c.tab; });
        t.press(c.action);
        const auto& panels = t.f.w.test.platform().new_path_panels();
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0].directory, c.saved ? t.dir / "cut" : t.documents);
        // The tab's extension is replaced, so "Interview.vproj" becomes "Interview.xml". The name
        // ".." leaves no usable stem and falls back to "timeline".
        EXPECT_EQ(panels[0].suggested_name, c.name);
    }
    FileCommands none;
    none.press("vantor::ExportTimeline");
    EXPECT_TRUE(none.f.w.test.platform().new_path_panels().empty()) << "no panel without a tab";
}

TEST(TimelineFileCommands, ATypedExtensionChoosesTheKindWritten) {
    FileCommands t;
    std::uint64_t media = 0;
    t.f.w.open(testing::movie_project("/m/interview.mp4", 2, media), "Interview.vproj");
    t.press("vantor::ExportPremiereXml");
    // The command was the Premiere XML one, but the typed .edl decides, and the file starts with
    // an EDL title line.
    t.f.choose_new_path(t.dir / "cut.edl");
    EXPECT_TRUE(base::test::read_file(t.dir / "cut.edl").starts_with("TITLE: "));
}

TEST(CaptionFileCommands, ExportNeedsCaptionsAndSuggestsTheTabsStem) {
    struct Case {
        const char* what;
        ui::UiLanguage language;
        bool captions;
        std::string toast;
    };
    const std::vector<Case> cases{
        {"no captions", ui::UiLanguage::en, false, "There are no captions yet."},
        {"no captions, in German", ui::UiLanguage::de, false, "Es gibt noch keine Untertitel."},
        {"captions", ui::UiLanguage::en, true, "Saved as cut.VTT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The language is set outside the window and holds for whatever runs next, so it is chosen
        // before the window opens and put back to English further down.
        ui::set_ui_language(c.language);
        FileCommands t;
        document::Project project = testing::small_project();
        if (c.captions) {
            // The captions are put in before the project is opened, so they are part of its first
            // step.
            auto& sequence = document::make_mut(document::make_mut(project.timeline.sequences)[0]);
            sequence.captions = document::captions_to_shared_list(
                {{base::Time{1, 1}, base::Time{2, 1}, "Hello", std::nullopt}});
        }
        t.f.w.open(std::move(project), "Interview.final.vproj");
        t.press("vantor::ExportCaptions");
        const auto& panels = t.f.w.test.platform().new_path_panels();
        // Without captions the command stops at the toast and asks for no file.
        ASSERT_EQ(panels.size(), c.captions ? 1u : 0u);
        if (c.captions) {
            EXPECT_EQ(panels[0].directory, t.documents);
            // Only the last extension is dropped: "Interview.final.vproj" gives the stem
            // "Interview.final".
            EXPECT_EQ(panels[0].suggested_name, "Interview.final.srt");
            // The extension is matched regardless of case: .VTT writes WebVTT although .srt was
            // suggested, and the toast keeps the name as typed.
            t.f.choose_new_path(t.dir / "cut.VTT");
            EXPECT_TRUE(base::test::read_file(t.dir / "cut.VTT").starts_with("WEBVTT"));
        }
        ui::set_ui_language(ui::UiLanguage::en);
        // Still expects the German text after the switch back, because the toast's words were
        // settled when it was shown.
        EXPECT_EQ(t.f.toast(), c.toast);
    }
}

TEST(CaptionFileCommands, ImportedCaptionsJoinTheSequenceInView) {
    FileCommands t;
    t.f.w.open(testing::small_project());
    // One cue from 1 s to 2 s, closed by a blank line, which accounts for the singular "1 caption
    // added".
    base::test::write_file(t.dir / "cues.srt", "1\n00:00:01,000 --> 00:00:02,000\nHi\n\n");
    t.press("vantor::ImportCaptions");
    const auto& panels = t.f.w.test.platform().path_panels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].prompt_label, "Import Captions…");
    EXPECT_FALSE(panels[0].multiple);
    t.choose(t.dir / "cues.srt");
    EXPECT_EQ(t.f.toast(), "1 caption added");
    EXPECT_EQ((*t.tab().project().timeline.sequences)[0]->captions->size(), 1u);
}

TEST(TimelineFileCommands, EachSampleKindImportsWithNoProjectOpenNamedAfterTheFile) {
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    for (const fs::path& sample :
         {kSamples / "edl" / "25fps.edl", kSamples / "fcp7" / "sample_just_track.xml",
          kSamples / "fcpxml" / "fcpx_project.fcpxml", kSamples / "otio" / "simple_cut.otio"}) {
        SCOPED_TRACE(sample.filename().string());
        FileCommands t;
        // No project has been opened, so the import has to make the tab it goes into.
        t.press("vantor::ImportTimeline");
        const auto& panels = t.f.w.test.platform().path_panels();
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0].prompt_label, "Import Timeline from Another Editor…");
        EXPECT_FALSE(panels[0].multiple);
        t.choose(sample);
        ASSERT_EQ(t.f.w.editor().tabs.size(), 1u);
        // The new tab keeps the whole file name, extension included.
        EXPECT_EQ(t.tab().name, sample.filename().string());
        EXPECT_EQ(t.sequences(), 2u) << "the new project's sequence and the imported one";
        EXPECT_EQ(testing::current_label(t.tab()), "Import timeline");
        EXPECT_TRUE(t.f.toast().starts_with("Timeline imported")) << t.f.toast();
    }
}

TEST(TimelineFileCommands, AFileThatCannotBeReadChangesNothing) {
    struct Case {
        const char* what;
        ui::UiLanguage language;
        std::string text;
        std::string toast;
    };
    const std::vector<Case> cases{
        {"not a timeline", ui::UiLanguage::en, "<nothing/>", "That timeline file cannot be read."},
        {"in German", ui::UiLanguage::de, "<nothing/>",
         "Diese Zeitleistendatei kann nicht gelesen werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::set_ui_language(c.language);
        FileCommands t;
        t.f.w.open(testing::small_project());
        base::test::write_file(t.dir / "cut.xml", c.text);
        // The .xml extension sends the file to the timeline import, and its content then turns out
        // not to be a timeline.
        t.f.w.run([&](EditorCx& cx) { open_path(cx, t.dir / "cut.xml"); });
        t.f.w.test.run_until_parked();
        ui::set_ui_language(ui::UiLanguage::en);
        EXPECT_EQ(t.f.toast(), c.toast);
        EXPECT_EQ(t.sequences(), 1u);
        // The one step is the opened project; a failed import must not add another.
        EXPECT_EQ(t.tab().edits.history.steps().size(), 1u);
    }
}

TEST(TimelineFileCommands, AnEditDuringTheReadSurvivesTheImport) {
    SKIP_WITHOUT_INTERCHANGE_SAMPLES();
    FileCommands t;
    const DocumentId id = t.f.w.open(testing::small_project());
    // This only starts the read. Its result is not applied until run_until_parked below, which
    // leaves room for the rename in between.
    t.f.w.run([&](EditorCx& cx) { import_timeline(cx, kSamples / "otio" / "simple_cut.otio"); });
    // The read runs in the background; meanwhile the sequence is renamed.
    t.f.edit(id);
    // The import has to join the project as it is now, not as it was when the read began, or the
    // rename would be lost.
    t.f.w.test.run_until_parked();
    const auto& sequences = *t.tab().project().timeline.sequences;
    ASSERT_EQ(sequences.size(), 2u);
    EXPECT_EQ(sequences[0]->name, "Film+") << "the rename made during the read stays";
    EXPECT_EQ(testing::current_label(t.tab()), "Import timeline");
    // The opened project, the rename and the import.
    EXPECT_EQ(t.tab().edits.history.steps().size(), 3u);

    t.f.w.run([&](EditorCx& cx) { import_timeline(cx, kSamples / "otio" / "simple_cut.otio"); });
    // Closes the tab before the second read is allowed to finish. close_tab takes a position, so
    // the id is looked up first.
    t.f.w.run([&](EditorCx& cx) { close_tab(cx, *cx.editor.tab_index(id)); });
    t.f.w.test.run_until_parked();
    EXPECT_TRUE(t.f.w.editor().tabs.empty()) << "a closed tab's read is dropped";
}

}  // namespace
}  // namespace vantor_app::editor
