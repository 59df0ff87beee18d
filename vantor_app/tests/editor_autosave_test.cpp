/*
 * Writes autosave journals for edited tabs into a recovery session folder on disk and checks both
 * the files and the state left on the tab. A test opens a tab, commits a change through the
 * document history, and then autosaves that tab or runs a pass over all documents. Results are
 * read back with the jq and b3sum commands, which must be installed, or with the document's own
 * journal reader. A written journal settles the tab's change and sets journal_kept, while a failed
 * one leaves the change waiting.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "base/blake3.hpp"
#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "document/container/project_file_form.hpp"
#include "document/history/commit.hpp"
#include "document/recovery/journal_read.hpp"
#include "document/recovery/recovery_session.hpp"
#include "editor_window_fixture.hpp"
#include "project_builder.hpp"
#include "recovery_fixture.hpp"
#include "vantor_app/editor/documents/save_state.hpp"
#include "vantor_app/editor/state/autosave.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;
using ai::testing::ProjectBuilder;
using base::Time;
using document::AutosaveAnswer;

// Reports a failed command with its text but still returns the output; a fatal assertion is not
// possible in a function that returns a value.
std::string shell_output(const std::string& command) {
    const auto run = base::test::run_command(command);
    EXPECT_EQ(run.status, 0) << command;
    return run.output;
}

struct Fixture {
    // Members are built before this body runs, so the window already exists when the new session
    // starts; tabs are opened later and meet the new session.
    Fixture() { (void)testing::fresh_recovery_session(); }
    testing::EditorWindow w;

    fs::path session() { return document::recovery_session()->folder(); }
    // Named after the document id: tab 3 has the journal folder 3.journal, with its info in 3.json
    // beside it.
    fs::path journal(DocumentId id) { return session() / (std::to_string(id) + ".journal"); }

    // A saved tab whose file carried two chunks, with one change.
    DocumentId open_edited(std::string name = "Film") {
        DocumentId id = 0;
        w.run([&](EditorCx& cx) {
            // The tab has no file path, and its history starts out as saved, so it has nothing to
            // autosave yet.
            id = add_tab(cx, name, std::nullopt,
                         document::history::History(ProjectBuilder().build(), true),
                         with_chunks({"waveform of the first take", "words of the second"}));
            // The builder's media item has no file; its toast would keep the window ticking.
            ui::dismiss_toast(cx.app());
        });
        // This commit is what gives the tab an unsaved change. It renames the sequence, so the
        // tab's own name stays as passed in.
        rename(id, "Edited");
        return id;
    }
    static document::container::ProjectFileData with_chunks(std::vector<std::string> texts) {
        document::container::ProjectFileData kept;
        for (const std::string& text : texts) {
            // The key is the BLAKE3 hash of the chunk's bytes, the same value that the b3sum check
            // later expects as the file name.
            base::Blake3 hasher;
            hasher.update(text);
            kept.chunks.emplace(hasher.finalize(),
                                document::container::FileChunk{
                                    "bin", std::make_shared<const document::container::Bytes>(
                                               text.begin(), text.end())});
        }
        return kept;
    }
    void rename(DocumentId id, std::string name) {
        w.run([&](EditorCx& cx) {
            OpenDocument& tab = *cx.editor.find_tab(id);
            // Works on a clone and commits that, so the change becomes a history step instead of
            // altering the open project in place.
            document::Project p = document::clone_project(tab.project());
            document::make_mut(document::make_mut(p.timeline.sequences)[0]).name = name;
            (void)document::history::commit_history_step(tab.edits, ui::AppText::step_move_clips,
                                                         std::move(p), tab.edits.selection,
                                                         cx.now());
            // Comes after the commit, so the editor is told of the change when the new step is
            // already in the history.
            document_changed(cx, id);
        });
    }
    AutosaveAnswer write(DocumentId id) {
        AutosaveAnswer answer{};
        // The index is looked up at the moment of the write, and the tab must still be open, since
        // the result is dereferenced unchecked.
        w.run([&](EditorCx& cx) { answer = write_autosave(cx, *cx.editor.tab_index(id)); });
        return answer;
    }
    const OpenDocument& tab(DocumentId id) { return w.editor().tabs[*w.editor().tab_index(id)]; }
};

TEST(EditorAutosave, TheJournalNamesChunksByTheirHashAndTheInfoHasNoOriginalForANewTab) {
    Fixture f;
    // Fixes the wall clock before the write, so saved_at can be compared exactly: 1800000123 whole
    // seconds.
    f.w.test.platform().set_wall_clock(
        std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'123)));
    const DocumentId id = f.open_edited("Untitled");
    ASSERT_EQ(f.write(id), AutosaveAnswer::written);
    EXPECT_TRUE(f.tab(id).journal_kept);
    EXPECT_FALSE(f.tab(id).first_unsaved_change());

    const fs::path state = f.journal(id) / "state.json";
    // With -e, jq exits with a failure status when the result is false, so the status check in
    // shell_output is what proves that the state is an object.
    EXPECT_NE(shell_output("jq -e 'type == \"object\"' '" + state.string() + "'"), "");
    std::size_t chunks = 0;
    for (const auto& entry : fs::directory_iterator(f.journal(id) / "chunks")) {
        const std::string sum = shell_output("b3sum --no-names '" + entry.path().string() + "'");
        // The stem drops the extension, and the newline matches the one that ends b3sum's output.
        EXPECT_EQ(entry.path().stem().string() + "\n", sum) << entry.path();
        ++chunks;
    }
    // One file for each text given to the tab; the count also keeps an empty folder from passing
    // the loop.
    EXPECT_EQ(chunks, 2u);

    const fs::path info = f.session() / (std::to_string(id) + ".json");
    // The original is null because the tab was opened without a path.
    EXPECT_EQ(shell_output("jq -c '[.name, .original, .saved_at]' '" + info.string() + "'"),
              "[\"Untitled\",null,1800000123]\n");

    // The next change takes the kept-safe mark away.
    f.rename(id, "Again");
    EXPECT_FALSE(f.tab(id).journal_kept);
}

// The chunks folder must exist, since the iterator throws otherwise; call this after a successful
// write.
std::map<fs::path, fs::file_time_type> chunk_times(const fs::path& journal) {
    std::map<fs::path, fs::file_time_type> times;
    for (const auto& entry : fs::directory_iterator(journal / "chunks"))
        times[entry.path()] = fs::last_write_time(entry.path());
    return times;
}

TEST(EditorAutosave, ASecondWriteRewritesNoUnchangedChunkAndReadsBackEqual) {
    Fixture f;
    const DocumentId id = f.open_edited();
    ASSERT_EQ(f.write(id), AutosaveAnswer::written);
    const auto first = chunk_times(f.journal(id));
    f.rename(id, "Second");
    ASSERT_EQ(f.write(id), AutosaveAnswer::written);
    const auto second = chunk_times(f.journal(id));
    std::size_t kept = 0;
    for (const auto& [path, time] : second) {
        const auto old = first.find(path);
        // A chunk that is new in the second write has no earlier time to compare with, so it is
        // passed over.
        if (old == first.end()) continue;
        EXPECT_EQ(old->second, time) << path;
        ++kept;
    }
    // Both original chunks must have been compared; otherwise the skip above could let the test
    // pass without checking anything.
    EXPECT_EQ(kept, 2u);

    // Goes through the same two stages as a recovery, journal to file data and file data to
    // project, and expects the project with the sequence renamed to "Second".
    auto data = document::read_autosave_journal(f.journal(id));
    ASSERT_TRUE(data) << data.error().display();
    auto read = document::read_project(std::move(*data));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->project == f.tab(id).project());
}

TEST(EditorAutosave, AFolderThatCannotBeMadeFailsAndKeepsTheChange) {
    Fixture f;
    base::test::LogCapture log;
    const DocumentId id = f.open_edited();
    // Kept so the check after the failure can show that the change still dates from the same
    // moment, not from the failed attempt.
    const auto first_change = f.tab(id).first_unsaved_change();
    ASSERT_TRUE(first_change);
    // A plain file now has the journal's name, so a folder cannot be made there. The temporary
    // stream closes at the end of the statement, before the write.
    std::ofstream(f.journal(id)) << "in the way";
    EXPECT_EQ(f.write(id), AutosaveAnswer::failed);
    EXPECT_EQ(f.tab(id).first_unsaved_change(), first_change);
    EXPECT_FALSE(f.tab(id).journal_kept);
    bool logged = false;
    for (const auto& record : log.records())
        logged = logged || record.text.starts_with("no autosave journal: ");
    EXPECT_TRUE(logged);
}

TEST(EditorAutosave, TheQuitPassJournalsEveryUnsettledTabAndReportsAFailure) {
    Fixture f;
    const DocumentId saved = f.w.open(ProjectBuilder().build(), "Saved");
    const DocumentId one = f.open_edited("One");
    const DocumentId two = f.open_edited("Two");
    // Blocks only Two's journal. One is still written and Saved, which has no change, gets none,
    // yet a single failure decides the answer for the whole pass.
    std::ofstream(f.journal(two)) << "in the way";
    AutosaveAnswer answer{};
    f.w.run([&](EditorCx& cx) {
        answer = document::journal_all_documents(cx, document::recovery_session(),
                                                 autosave_time(cx.app()));
    });
    EXPECT_EQ(answer, AutosaveAnswer::failed);
    EXPECT_FALSE(fs::exists(f.journal(saved)));
    EXPECT_TRUE(fs::is_directory(f.journal(one)));
}

TEST(EditorAutosave, SettledTabsAreSkippedAndNothingToKeepRemovesTheSessionFolder) {
    Fixture f;
    const DocumentId declined = f.open_edited();
    f.w.open(ProjectBuilder().build(), "Saved");
    f.w.run([&](EditorCx& cx) {
        OpenDocument& tab = *cx.editor.find_tab(declined);
        // Marks the current changes as declined, which settles the tab without saving it; the
        // write then has nothing to do and makes no journal folder.
        record_declined_changes(tab.document_id, tab.edits, tab.autosave);
    });
    EXPECT_EQ(f.write(declined), AutosaveAnswer::nothing_to_write);
    EXPECT_FALSE(fs::exists(f.journal(declined)));
    // Shows that the folder is there beforehand, so its absence at the end is the work of
    // keep_for_recovery.
    ASSERT_TRUE(fs::is_directory(f.session()));
    f.w.run([&](EditorCx& cx) {
        document::keep_for_recovery(&cx, document::recovery_session(), autosave_time(cx.app()));
    });
    EXPECT_FALSE(fs::exists(f.session()));
}

}  // namespace
}  // namespace vantor_app::editor
