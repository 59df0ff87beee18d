/*
 * Checks how projects are saved and opened, from the request through the path panel and the
 * replace question to the file on disk, the toast, the recent files and the tab. Changes to the
 * editor are made inside run(), while file work is only queued there and happens when
 * run_until_parked() is called. Tests use the gap between the two to edit or close a tab while its
 * save is pending. What was written is read back through the container reader and compared with
 * the tab's document or with a step of its history.
 */
#include "vantor_app/editor/documents/save_flow.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/testing/command_run.hpp"
#include "document/container/project_read.hpp"
#include "editor_files_fixture.hpp"
#include "platform/ui/desktop.hpp"
#include "vantor_app/editor/documents/open_files.hpp"
#include "vantor_app/editor/documents/unsaved.hpp"
#include "vantor_app/editor/results/interchange_files.hpp"
#include "vantor_app/editor/results/transcription_results.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using testing::FilesWindow;
using testing::small_project;

// `python3 -m zipfile -t` finds no bad entry.
bool zip_is_sound(const fs::path& file) {
    const auto run = base::test::run_command(std::string(LUMORA_PYTHON) + " -m zipfile -t '" +
                                             file.string() + "' 2>&1");
    return run.status == 0;
}

TEST(Save, ATabWithAFileIsWrittenAtOnceAndReopensEqual) {
    FilesWindow f;
    const fs::path file = f.data.scratch() / "Film.vproj";
    const DocumentId id = f.w.open(small_project());
    f.w.run([&](EditorCx& cx) { cx.editor.find_tab(id)->path = file; });
    // With false, a tab that has a path is written to it without a panel; true asks for a name
    // even then. A tab without a path gets the panel in both cases.
    f.w.run([&](EditorCx& cx) { save(cx, id, false); });
    f.w.test.run_until_parked();
    EXPECT_TRUE(f.w.test.platform().new_path_panels().empty());
    EXPECT_EQ(f.toast(), "Saved as Film.vproj");
    ASSERT_TRUE(zip_is_sound(file));
    const auto reopened = document::container::read_project_file(file);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->history.current_document(), f.tab(id)->project());
    // The recent list keeps the canonical path, so the expected path must have its links and dots
    // resolved too.
    EXPECT_EQ(f.w.editor().recent_files.paths.front(), fs::canonical(file));
    EXPECT_EQ(f.tab(id)->view_revision(), 2u);
    // Its toast goes after its time, as every plain toast does.
    f.w.test.advance_clock(ui::toast_duration + std::chrono::seconds(1));
    f.w.test.run_until_parked();
    EXPECT_EQ(f.toast(), "");
}

// A toast about one tab's document (its save, a refused edit, the caption and timeline files
// written from it, its failed transcription) goes once another tab is in view and stays through
// the tab's own changes; a toast about the program stays.
TEST(Save, ATabsToastGoesWhenAnotherTabIsShownAndTheProgramsStays) {
    // One way to bring up a toast, with the text expected and whether it outlives a switch to
    // another tab. Each case runs in a window of its own.
    struct Case {
        const char* name;
        // Must leave the toast showing on return, so the cases that write a file answer the panel
        // or run the queue themselves. The tab passed in is the active one.
        std::function<void(FilesWindow&, DocumentId)> show;
        std::string toast;
        bool stays;
    };
    const std::vector<Case> cases{
        {"saved",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) {
                 cx.editor.find_tab(id)->path = f.data.scratch() / "Film.vproj";
                 save(cx, id, false);
             });
             f.w.test.run_until_parked();
         },
         "Saved as Film.vproj", false},
        {"a refused edit",
         [](FilesWindow& f, DocumentId) {
             // No tab is named in this call, so the toast has to be tied to the tab in view.
             f.w.run([](EditorCx& cx) { report_refusal(cx, "There is nothing to change."); });
         },
         "There is nothing to change.", false},
        {"a caption file saved",
         [](FilesWindow& f, DocumentId) {
             f.w.run([&](EditorCx& cx) {
                 // The prompt is opened here but answered only by choose_new_path after run() has
                 // returned; the file is written after that answer.
                 export_captions(
                     cx, platform::ui::prompt_for_new_path(cx.app(), f.data.scratch(), "Film.srt"),
                     {{base::Time{0}, base::Time{1}, "Hello", std::nullopt}});
             });
             f.choose_new_path(f.data.scratch() / "Film.srt");
         },
         "Saved as Film.srt", false},
        {"a caption file not saved",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) {
                 // Hands the outcome straight to the function that ends an export, which tests the
                 // failure text without needing a write that fails.
                 captions_export_finished(cx, id, std::unexpected(std::string("disk full")),
                                          "/x/Film.srt");
             });
         },
         "The project could not be saved: disk full", false},
        {"a timeline file saved",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) {
                 export_timeline(
                     cx, platform::ui::prompt_for_new_path(cx.app(), f.data.scratch(), "Film.otio"),
                     cx.editor.find_tab(id)->project());
             });
             f.choose_new_path(f.data.scratch() / "Film.otio");
         },
         "Saved as Film.otio", false},
        {"a timeline file without what its format cannot hold",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) {
                 // A list with one entry counts as a success with a loss, and the toast has to use
                 // the singular "1 thing".
                 timeline_export_finished(cx, id, std::vector<std::string>{"titles"},
                                          "/x/Film.edl");
             });
         },
         "Timeline saved; 1 thing the format cannot hold was left out.", false},
        {"a timeline file not saved",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) {
                 timeline_export_finished(cx, id, std::unexpected(std::string("disk full")),
                                          "/x/Film.otio");
             });
         },
         "The project could not be saved: disk full", false},
        {"a failed transcription",
         [](FilesWindow& f, DocumentId id) {
             f.w.run([&](EditorCx& cx) {
                 const OpenDocument& tab = *cx.editor.find_tab(id);
                 // Set up by hand because finish_transcription receives only the outcome and has
                 // to take the tab it belongs to from the editor's job, which carries this tab's
                 // id.
                 cx.editor.transcription = TranscriptionJob{
                     7, "speech-base", tab.revision(), tab.project().active, id, 0};
                 finish_transcription(cx, std::unexpected(transcribe::TranscriptionError::of(
                                              transcribe::TranscriptionError::Kind::NoSpeech)));
             });
         },
         "No speech was heard.", false},
        {"the program's",
         [](FilesWindow& f, DocumentId) {
             // Shown directly and tied to no document, which makes this the one case that stays
             // after the switch.
             f.w.run([](EditorCx& cx) { cx.show_toast("Snapping off"); });
         },
         "Snapping off", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilesWindow f;
        (void)f.w.open(small_project(), "Other");
        // Opened second, so it is at index 1 and in view, with "Other" at index 0 as the tab to
        // switch to.
        const DocumentId id = f.w.open(small_project());
        c.show(f, id);
        EXPECT_EQ(f.toast(), c.toast);
        // A change to the toast's own document must not take it down; only leaving the tab does.
        f.w.run([&](EditorCx& cx) { document_changed(cx, id); });
        EXPECT_EQ(f.toast(), c.toast) << "its own tab's change";
        f.w.run([](EditorCx& cx) { activate_tab(cx, 0); });
        EXPECT_EQ(f.toast(), c.stays ? c.toast : "");
    }
}

TEST(Save, ThePanelProposesTheFilesFolderOrTheVideosFolderAndTheStem) {
    FilesWindow f;
    // Sets the folder that the test platform reports for videos, which is where a tab without a
    // file should start.
    f.w.test.platform().set_standard_folder(platform::ui::StandardFolder::Videos,
                                            f.data.scratch() / "Videos");
    const DocumentId untitled = f.w.open(small_project(), "Untitled");
    const DocumentId film = f.w.open(small_project(), "Interview.final.vproj");
    f.w.run([&](EditorCx& cx) {
        // This tab has a file and is saved with true, so a panel opens all the same and should
        // start in the file's own folder rather than in Videos.
        cx.editor.find_tab(film)->path = f.data.scratch() / "work" / "Interview.final.vproj";
        save(cx, untitled, false);
        save(cx, film, true);
    });
    const auto& panels = f.w.test.platform().new_path_panels();
    // Both saves were asked for in one run, and the panels are kept in the order of the requests:
    // the untitled tab first, the film second.
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].directory, f.data.scratch() / "Videos");
    EXPECT_EQ(panels[0].suggested_name, "Untitled.vproj");
    EXPECT_EQ(panels[1].directory, f.data.scratch() / "work");
    // Only the last extension counts as one. "Interview.final.vproj" has the stem
    // "Interview.final", and cutting at the first dot would lose ".final".
    EXPECT_EQ(panels[1].suggested_name, "Interview.final.vproj");
}

TEST(Save, TheChosenNameGetsTheProjectExtension) {
    // Three cases: a foreign extension is replaced, the project's own is recognised in any mix of
    // case and kept as typed, and a name without one has it added.
    const std::pair<const char*, const char*> rows[] = {
        {"clip.MOV", "clip.vproj"}, {"a.VProj", "a.VProj"}, {"Film", "Film.vproj"}};
    for (const auto& [chosen, written] : rows) {
        SCOPED_TRACE(chosen);
        FilesWindow f;
        const DocumentId id = f.w.open(small_project(), "Untitled");
        f.w.run([&](EditorCx& cx) { save(cx, id, true); });
        f.choose_new_path(f.data.scratch() / chosen);
        EXPECT_TRUE(fs::is_regular_file(f.data.scratch() / written));
        // The tab takes the name as written, not as chosen: after "clip.MOV" it is called
        // "clip.vproj".
        EXPECT_EQ(f.tab(id)->path, f.data.scratch() / written);
        EXPECT_EQ(f.tab(id)->name, written);
        EXPECT_EQ(f.toast(), std::string("Saved as ") + written);
    }
}

TEST(Save, AnotherExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    struct Row {
        // The index of the button pressed, or nothing when the question is dismissed without an
        // answer.
        std::optional<std::size_t> answer;
        bool replaced;
    };
    // Only button 0 replaces the file; declining and dismissing must both leave it alone.
    const Row rows[] = {{0, true}, {1, false}, {std::nullopt, false}};
    for (const Row& row : rows) {
        FilesWindow f;
        const fs::path taken = f.data.scratch() / "Taken.vproj";
        base::test::write_file(taken, "another project");
        const DocumentId id = f.w.open(small_project(), "Untitled");
        bool followed = false;
        // Has to be queued before the path is chosen, because the question comes up while that
        // choice is handled.
        f.answers.push_back(row.answer);
        f.w.run([&](EditorCx& cx) { save(cx, id, false, [&](EditorCx&) { followed = true; }); });
        // The panel is given "Taken.mov", which does not exist, so it has nothing to ask about.
        // The name then becomes "Taken.vproj", which does exist, and the editor has to ask for
        // itself.
        f.choose_new_path(f.data.scratch() / "Taken.mov");
        ASSERT_EQ(f.questions.size(), 1u);
        EXPECT_EQ(f.questions[0], "“Taken.vproj” already exists. Replace it?");
        EXPECT_EQ(base::test::read_file(taken) != "another project", row.replaced);
        // The follow-up may only run once a file has been written; a declined question ends the
        // request, and the tab stays without a path.
        EXPECT_EQ(followed, row.replaced);
        EXPECT_EQ(f.tab(id)->path.has_value(), row.replaced);
    }
    // A name that already had the extension was asked about by the panel itself.
    FilesWindow f;
    base::test::write_file(f.data.scratch() / "Taken.vproj", "another project");
    const DocumentId id = f.w.open(small_project(), "Untitled");
    f.w.run([&](EditorCx& cx) { save(cx, id, false); });
    f.choose_new_path(f.data.scratch() / "Taken.vproj");
    EXPECT_TRUE(f.questions.empty());
    EXPECT_TRUE(document::container::read_project_file(f.data.scratch() / "Taken.vproj"));
}

TEST(Save, AnEditDuringTheWriteStaysUnsavedAndTheWrittenStepIsTheSavedOne) {
    FilesWindow f;
    const fs::path file = f.data.scratch() / "Film.vproj";
    const DocumentId id = f.w.open(small_project());
    // Adds step 1 to the history, after step 0, the project as opened. The edit made after the
    // save call becomes step 2.
    f.edit(id);
    f.w.run([&](EditorCx& cx) {
        cx.editor.find_tab(id)->path = file;
        save(cx, id, false);
    });
    // The write waits for the test to run the queues; the edit lands first.
    f.edit(id);
    f.w.test.run_until_parked();
    EXPECT_EQ(f.toast(), "Saved as Film.vproj");
    // Step 2 is not in the file, so the tab still counts as changed although a save has just
    // succeeded.
    EXPECT_FALSE(f.tab(id)->settled());
    // The saved mark belongs to the step that was current when the save was asked for. Marking the
    // step current at the end of the write would be 2 and would hide the later edit.
    EXPECT_EQ(f.tab(id)->edits.history.saved_step(), 1u);
    const auto written = document::container::read_project_file(file);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->history.current_document(), f.tab(id)->edits.history.steps()[1].project);

    // With no edit in between, this save writes step 2 and the tab becomes clean.
    f.w.run([&](EditorCx& cx) { save(cx, id, false); });
    f.w.test.run_until_parked();
    EXPECT_TRUE(f.tab(id)->clean());
}

TEST(Save, AFailedWriteKeepsTheTabAndDropsTheFollowUp) {
    FilesWindow f;
    const DocumentId id = f.w.open(small_project(), "Untitled");
    f.edit(id);
    bool followed = false;
    f.w.run([&](EditorCx& cx) { save(cx, id, false, [&](EditorCx&) { followed = true; }); });
    // Neither folder exists and saving does not create them, so the write fails after the name has
    // been accepted.
    f.choose_new_path(f.data.scratch() / "missing" / "folder" / "Film.vproj");
    EXPECT_TRUE(f.toast().starts_with("The project could not be saved: ")) << f.toast();
    EXPECT_EQ(f.tab(id)->name, "Untitled");
    // The new path and name are taken over only after a successful write; otherwise the next plain
    // save would go to the failed place without asking.
    EXPECT_FALSE(f.tab(id)->path);
    EXPECT_FALSE(f.tab(id)->settled());
    EXPECT_FALSE(followed);
    EXPECT_TRUE(f.w.editor().recent_files.paths.empty());
}

TEST(Save, ACancelledPanelDropsTheFollowUp) {
    FilesWindow f;
    const DocumentId id = f.w.open(small_project(), "Untitled");
    bool followed = false;
    f.w.run([&](EditorCx& cx) { save(cx, id, false, [&](EditorCx&) { followed = true; }); });
    // No path stands for a panel closed without a choice. The request ends there, and the
    // follow-up is dropped rather than kept for a later save.
    f.choose_new_path(std::nullopt);
    EXPECT_FALSE(followed);
    EXPECT_FALSE(f.tab(id)->path);
}

TEST(Save, ATabClosedDuringTheWriteStillGetsItsFileRecentEntryAndFollowUp) {
    FilesWindow f;
    const fs::path file = f.data.scratch() / "Film.vproj";
    const DocumentId id = f.w.open(small_project());
    bool followed = false;
    f.w.run([&](EditorCx& cx) {
        cx.editor.find_tab(id)->path = file;
        save(cx, id, false, [&](EditorCx&) { followed = true; });
        // Removes the tab in the same run as the request, before the queued write has begun. The
        // save must therefore hold everything it needs itself, and its end must cope with an id
        // that no longer finds a tab.
        cx.editor.tabs.clear();
        // The active tab is an index, which would point past the end of the emptied list.
        cx.editor.active_tab.reset();
    });
    f.w.test.run_until_parked();
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(followed);
    EXPECT_EQ(f.toast(), "Saved as Film.vproj");
    EXPECT_EQ(f.w.editor().recent_files.paths.size(), 1u);
}

TEST(Save, SavesOfOneTabRunOneAfterAnotherAndTheFileHoldsTheLatest) {
    // Background jobs run in an order drawn from the seed: two writes running at once finish
    // in either order.
    for (std::uint64_t seed = 0; seed < 8; ++seed) {
        // Names the seed in a failure message, so the one order of jobs that broke can be run
        // again.
        SCOPED_TRACE(seed);
        FilesWindow f(seed);
        const fs::path file = f.data.scratch() / "Film.vproj";
        const DocumentId id = f.w.open(small_project());
        std::vector<std::string> followed;
        // Builds a follow-up that notes its name. The name is captured by value because the
        // parameter is gone when the follow-up runs, while the list is captured by reference and
        // outlives the jobs.
        const auto follow = [&](std::string name) {
            return [&followed, name](EditorCx&) { followed.push_back(name); };
        };
        // All three requests are made before any queued job runs, so the second and third arrive
        // while a save of the same tab is still pending.
        for (const char* name : {"first", "second", "third"}) {
            f.edit(id);
            f.w.run([&](EditorCx& cx) { save_to_path(cx, id, file, follow(name)); });
        }
        f.w.test.run_until_parked();
        const auto reopened = document::container::read_project_file(file);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->history.current_document(), f.tab(id)->project());
        // Each edit adds a "+" to the name of the first sequence, so "+++" shows that the file
        // holds all three edits and not an earlier state written last.
        EXPECT_TRUE(
            (*reopened->history.current_document().timeline.sequences)[0]->name.ends_with("+++"));
        EXPECT_TRUE(f.tab(id)->clean());
        EXPECT_EQ(followed, (std::vector<std::string>{"first", "second", "third"}))
            << "the replaced request's follow-up runs after the save that replaced it";
        // An entry left here would make the tab look as if it were still being saved.
        EXPECT_TRUE(f.w.editor().running_saves.empty());
    }
}

TEST(OpenPath, AnOpenFileBringsItsTabIntoViewAndIsNotReadAgain) {
    FilesWindow f;
    const fs::path file = f.data.scratch() / "Film.vproj";
    const DocumentId first = f.w.open(small_project());
    f.w.run([&](EditorCx& cx) { cx.editor.find_tab(first)->path = file; });
    f.w.run([&](EditorCx& cx) { save(cx, first, false); });
    f.w.test.run_until_parked();
    // Puts a second tab in view, so that the active index 0 checked below can only come from
    // open_path.
    f.w.open(small_project("Other"));
    // The text is no project, so reading the file again could not give a valid document; the tab
    // must be found by its path alone.
    base::test::write_file(file, "changed on disk");
    f.w.run([&](EditorCx& cx) { open_path(cx, file); });
    EXPECT_EQ(f.w.editor().tabs.size(), 2u);
    EXPECT_EQ(f.w.editor().active_tab, 0u);
}

TEST(OpenPath, AnotherSpellingOrALinkOfAnOpenFileBringsItsTabIntoView) {
    FilesWindow f;
    const fs::path folder = f.data.scratch() / "work";
    // The folder "sub" has to exist, because the file system follows "sub/.." only through a real
    // folder.
    fs::create_directories(folder / "sub");
    const fs::path file = folder / "a.vproj";
    const DocumentId id = f.w.open(small_project());
    f.w.run([&](EditorCx& cx) { save_to_path(cx, id, file); });
    f.w.test.run_until_parked();
    fs::create_symlink(file, f.data.scratch() / "link.vproj");
    // Four names for one file: a symbolic link, a "." inside the path, a detour through "sub/..",
    // and a path relative to the current folder.
    const fs::path spellings[] = {f.data.scratch() / "link.vproj", folder / "." / "a.vproj",
                                  folder / "sub" / ".." / "a.vproj",
                                  fs::relative(file, fs::current_path())};
    for (const fs::path& spelling : spellings) {
        SCOPED_TRACE(spelling);
        f.w.open(small_project("Other"));
        f.w.run([&](EditorCx& cx) { open_path(cx, spelling); });
        EXPECT_EQ(f.w.editor().active_tab, 0u);
        EXPECT_EQ(f.w.editor().tabs.size(), 2u);
        const DocumentId other = f.w.editor().tabs[1].document_id;
        // Closes the second tab again, so each spelling starts with just the saved file open and
        // the count of 2 stays right.
        f.w.run([&](EditorCx& cx) { close_tab_asking(cx, other); });
    }
    // These files do not exist, so the disk cannot tell whether they are the same. The paths must
    // then be compared by their cleaned text: "/nowhere/x/../a.vproj" becomes "/nowhere/a.vproj".
    const std::pair<fs::path, fs::path> gone[] = {{"/nowhere/x/../a.vproj", "/nowhere/a.vproj"},
                                                  {"/nowhere/a.vproj", "/nowhere/./a.vproj"}};
    for (const auto& [a, b] : gone) EXPECT_TRUE(same_file(a, b)) << a << " " << b;
    EXPECT_FALSE(same_file("/nowhere/a.vproj", "/nowhere/b.vproj"));
}

TEST(OpenPath, AProjectOpensInANewTabAndOtherFilesAreRefused) {
    FilesWindow f;
    // The capital letters check that opening accepts the extension in any case and that the tab
    // keeps the file's spelling.
    const fs::path file = f.data.scratch() / "Film.VPROJ";
    const DocumentId id = f.w.open(small_project());
    f.w.run([&](EditorCx& cx) { save_to_path(cx, id, file); });
    f.w.test.run_until_parked();
    // With the tab still open, open_path would only bring it into view; emptying the list forces a
    // real read from disk.
    f.w.run([&](EditorCx& cx) {
        cx.editor.tabs.clear();
        cx.editor.active_tab.reset();
    });
    // Drops the entry made by the save, so the one found below comes from opening the file.
    f.w.run([&](EditorCx& cx) { cx.editor.recent_files.paths.clear(); });

    f.w.run([&](EditorCx& cx) { open_path(cx, file); });
    ASSERT_EQ(f.w.editor().tabs.size(), 1u);
    EXPECT_EQ(f.w.editor().tabs[0].name, "Film.VPROJ");
    EXPECT_EQ(f.w.editor().tabs[0].path, file);
    EXPECT_TRUE(f.w.editor().tabs[0].clean());
    EXPECT_EQ(f.w.editor().recent_files.paths.front(), fs::canonical(file));

    // Three refusals with two messages. The first file has the right extension but bad contents,
    // so it fails on reading. The name ".vproj" counts as a stem without an extension in
    // std::filesystem, so it is refused by its kind, as "notes.txt" is.
    base::test::write_file(f.data.scratch() / "broken.vproj", "not a project");
    base::test::write_file(f.data.scratch() / ".vproj", "x");
    base::test::write_file(f.data.scratch() / "notes.txt", "x");
    f.w.run([&](EditorCx& cx) { open_path(cx, f.data.scratch() / "broken.vproj"); });
    EXPECT_EQ(f.toast(), "The project cannot be opened.");
    f.w.run([&](EditorCx& cx) { open_path(cx, f.data.scratch() / ".vproj"); });
    EXPECT_EQ(f.toast(), "This kind of file cannot be opened here.");
    f.w.run([&](EditorCx& cx) { open_path(cx, f.data.scratch() / "notes.txt"); });
    EXPECT_EQ(f.toast(), "This kind of file cannot be opened here.");
    EXPECT_EQ(f.w.editor().tabs.size(), 1u);
    // The single entry is Film.VPROJ; a refused file must not get into the recent list.
    EXPECT_EQ(f.w.editor().recent_files.paths.size(), 1u);
}

TEST(OpenPath, TheOpenPanelOpensEveryChosenFileInOrder) {
    FilesWindow f;
    const fs::path a = f.data.scratch() / "a.vproj", b = f.data.scratch() / "b.vproj";
    const DocumentId id = f.w.open(small_project());
    // Saves one tab under two names to get two valid project files for the panel.
    f.w.run([&](EditorCx& cx) {
        save_to_path(cx, id, a);
        save_to_path(cx, id, b);
    });
    f.w.test.run_until_parked();
    // The tab still belongs to one of the files just written; left open, that file would be
    // brought into view instead of opened anew.
    f.w.run([&](EditorCx& cx) { close_tab_asking(cx, id); });
    f.w.run([&](EditorCx& cx) { on_open(cx); });
    ASSERT_EQ(f.w.test.platform().path_panels().size(), 1u);
    const auto& options = f.w.test.platform().path_panels()[0];
    EXPECT_TRUE(options.files);
    EXPECT_FALSE(options.directories);
    EXPECT_TRUE(options.multiple);
    // Answers with both paths at once. Their order decides the order of the tabs, and the file
    // opened last ends up in view.
    ASSERT_TRUE(f.w.test.platform().answer_path_panel(std::vector<fs::path>{a, b}));
    f.w.test.run_until_parked();
    ASSERT_EQ(f.w.editor().tabs.size(), 2u);
    EXPECT_EQ(f.w.editor().tabs[0].name, "a.vproj");
    EXPECT_EQ(f.w.editor().tabs[1].name, "b.vproj");
    EXPECT_EQ(f.w.editor().active_tab, 1u);
}

}  // namespace
}  // namespace vantor_app::editor
