/*
 * Drives autosave over fake tabs and a live session folder, with the times passed in as values so
 * that no test waits. The direct path writes a tab's journal and Info at once; the background path
 * splits this into a tick that starts the write, a run that touches the disk and a completion that
 * updates the tab. The tab's first_change_time says whether a change is still unjournaled, and its
 * journal is handed to a background write and returned on success. Slots are named by tab id,
 * while write_autosave is given the tab's index.
 */
#include <gtest/gtest.h>

#include "autosave_fixture.hpp"
#include "base/json_write.hpp"
#include "base/testing/log_capture.hpp"
#include "document/recovery/info.hpp"
#include "document/recovery/journal_state.hpp"
#include "document/recovery/recovery_slots.hpp"
#include "document/recovery/tab_autosave.hpp"

namespace document {
namespace {

namespace fs = std::filesystem;
using namespace document::testing;

// now is compared with the times in the tabs, while seconds is what lands in the Info file.
const AutosaveTime kTime{at_seconds(100), 1'700'000'000};

std::optional<Info> info_at(const fs::path& path) {
    return read_info_json(base::test::read_file(path));
}

// Makes every later journal write of slot n fail: "state.json" is a folder.
void block_state(const LiveSession& live, std::uint32_t n) {
    // create_directories makes the journal folder too, so the slot opens as an already published
    // journal and the write goes straight to the blocked name.
    fs::create_directories(live.journal(n) / "state.json");
}

struct TabsTest : ::testing::Test {
    LiveSession live;
    FakeTabs tabs;

    // The reference points at the element inside tabs.tabs; the tests that keep it add no further
    // tab afterwards.
    FakeTab& add(std::uint32_t id, bool edited) {
        tabs.tabs.push_back(saved_tab(id, "Tab " + std::to_string(id)));
        if (edited) edit(tabs.tabs.back(), at_seconds(1));
        return tabs.tabs.back();
    }
};

TEST_F(TabsTest, OnlyUnsavedChangesAreWritten) {
    add(1, false);
    FakeTab& thrown = add(2, true);
    // Throwing away is remembered as an edit count: it covers the changes up to this one, and the
    // next edit takes the count past it.
    thrown.autosave.thrown_away_edit = thrown.edits.edit_count;
    EXPECT_EQ(write_autosave(tabs, 0, live.session, kTime), AutosaveAnswer::nothing_to_write);
    EXPECT_EQ(write_autosave(tabs, 1, live.session, kTime), AutosaveAnswer::nothing_to_write);
    // An index past the last tab is answered like a tab with nothing unsaved.
    EXPECT_EQ(write_autosave(tabs, 7, live.session, kTime), AutosaveAnswer::nothing_to_write);
    EXPECT_FALSE(fs::exists(live.journal(1)));
    EXPECT_FALSE(fs::exists(live.journal(2)));

    edit(thrown);
    EXPECT_EQ(write_autosave(tabs, 1, live.session, kTime), AutosaveAnswer::written)
        << "a change after throwing away needs a journal again";
}

TEST_F(TabsTest, AWriteKeepsTheProjectAndNamesTheSlot) {
    FakeTab& tab = add(4, true);
    tab.path = "/films/Film.vproj";
    ASSERT_EQ(write_autosave(tabs, 0, live.session, kTime), AutosaveAnswer::written);

    const auto state = read_journal_state(base::test::read_file(live.journal(4) / "state.json"));
    ASSERT_TRUE(state);
    EXPECT_EQ(base::write_json(state->document),
              base::write_json(document_of(tab.edits.history.current_document())));
    EXPECT_EQ(info_at(live.info(4)), (Info{"Tab 4", fs::path("/films/Film.vproj"), kTime.seconds}));
    EXPECT_FALSE(tab.edits.first_change_time);
    EXPECT_EQ(tab.autosave.last_journal_write, kTime.now);
    EXPECT_TRUE(tab.autosave.slot_written);
    ASSERT_TRUE(tab.autosave.journal);
    EXPECT_EQ(tab.autosave.journal->folder, live.journal(4));

    edit(tab);
    ASSERT_EQ(write_autosave(tabs, 0, live.session, kTime), AutosaveAnswer::written);
    EXPECT_EQ(tab.autosave.journal->folder, live.journal(4)) << "the same journal again";
}

TEST_F(TabsTest, AFailedWriteIsLoggedAndLeavesTheTabForARetry) {
    FakeTab& tab = add(3, true);
    block_state(live, 3);
    base::test::LogCapture log;
    EXPECT_EQ(write_autosave(tabs, 0, live.session, kTime), AutosaveAnswer::failed);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].target, "vantor_app::editor");
    EXPECT_EQ(records[0].text, "the autosave journal could not be written: the target is a folder");
    EXPECT_TRUE(tab.edits.first_change_time);
    EXPECT_FALSE(tab.autosave.slot_written);
    EXPECT_TRUE(tab.autosave.journal) << "the journal goes back to the tab";
    // The Info depends on the journal write having succeeded: a slot whose state failed gets none.
    EXPECT_FALSE(fs::exists(live.info(3)));
}

TEST_F(TabsTest, WithoutSessionNothingCanBeKept) {
    add(1, true);
    // The tab has unsaved work with nowhere to go, which is a failure and not nothing_to_write.
    EXPECT_EQ(write_autosave(tabs, 0, nullptr, kTime), AutosaveAnswer::failed);
}

TEST_F(TabsTest, TheJournalPassTriesEveryTab) {
    EXPECT_EQ(journal_all_documents(tabs, live.session, kTime), AutosaveAnswer::nothing_to_write);
    add(1, false);
    EXPECT_EQ(journal_all_documents(tabs, live.session, kTime), AutosaveAnswer::nothing_to_write);
    add(2, true);
    EXPECT_EQ(journal_all_documents(tabs, live.session, kTime), AutosaveAnswer::written);

    add(3, true);
    add(4, true);
    block_state(live, 3);
    // One failure outweighs a success: tab 3 fails, tab 4 is written, and the answer is failed.
    EXPECT_EQ(journal_all_documents(tabs, live.session, kTime), AutosaveAnswer::failed);
    EXPECT_TRUE(fs::exists(live.info(4))) << "the tab after the failure was written";
}

TEST_F(TabsTest, QuittingKeepsOnlyWhatNeedsKeeping) {
    add(1, false);
    keep_for_recovery(&tabs, live.session, kTime);
    EXPECT_FALSE(fs::exists(live.folder())) << "nothing unsaved: the session folder goes";
}

TEST_F(TabsTest, QuittingWithUnsavedWorkKeepsTheSession) {
    add(1, false);
    add(2, true);
    keep_for_recovery(&tabs, live.session, kTime);
    EXPECT_TRUE(fs::is_regular_file(live.journal(2) / "state.json"));
    EXPECT_TRUE(info_at(live.info(2)));
}

TEST_F(TabsTest, QuittingAfterAFailureLogsAndKeepsTheSession) {
    add(1, true);
    block_state(live, 1);
    base::test::LogCapture log;
    keep_for_recovery(&tabs, live.session, kTime);
    // A failed write must not lead to the removal of the session folder, which may hold earlier
    // journals.
    EXPECT_TRUE(fs::exists(live.folder()));
    const auto records = log.records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(),
              (base::test::LogRecord{spdlog::level::err, "vantor_app::editor",
                                     "unsaved work could not be kept for recovery"}));
}

TEST_F(TabsTest, QuittingWithoutEditorRemovesTheSession) {
    keep_for_recovery(nullptr, live.session, kTime);
    EXPECT_FALSE(fs::exists(live.folder()));
}

TEST(BackgroundAutosaveDue, BothDelaysMustPass) {
    // The first delay runs from the last change, the second from the later of the first change and
    // the last write.
    const AutosaveDelays delays{std::chrono::seconds(1), std::chrono::seconds(30)};
    struct Case {
        const char* what;
        std::int64_t first, last, now;
        std::optional<std::int64_t> written;
        bool due;
    };
    // With a change at 0 and a write at 25 the interval ends at 55, so 50 is too early. With a
    // first change at 40 it ends at 70, so 60 is too early although 35 s have passed since the
    // write.
    const Case cases[] = {
        {"rested after the interval", 0, 10, 30, std::nullopt, true},
        {"still changing", 0, 30, 30, std::nullopt, false},
        {"interval not yet over", 0, 10, 29, std::nullopt, false},
        {"counted from the last write", 0, 10, 50, 25, false},
        {"after the last write's interval", 0, 10, 55, 25, true},
        {"a first change after the last write", 40, 41, 60, 25, false},
    };
    for (const Case& c : cases) {
        FakeTab tab = saved_tab(1);
        edit(tab, at_seconds(c.first));
        tab.edits.last_change_time = at_seconds(c.last);
        tab.autosave.last_journal_write =
            c.written ? std::optional(at_seconds(*c.written)) : std::nullopt;
        FakeTabs tabs;
        tabs.tabs.push_back(std::move(tab));
        EXPECT_EQ(background_autosave_due(tabs.tab(0), at_seconds(c.now), delays), c.due) << c.what;
    }

    FakeTabs tabs;
    tabs.tabs.push_back(saved_tab(1));
    edit(tabs.tabs[0], at_seconds(0));
    // The tab is due here, so each refusal below comes from the one field changed before it.
    EXPECT_TRUE(background_autosave_due(tabs.tab(0), at_seconds(60), delays));
    tabs.tabs[0].autosave.background_write = true;
    EXPECT_FALSE(background_autosave_due(tabs.tab(0), at_seconds(60), delays));
    tabs.tabs[0].autosave.background_write = false;
    tabs.tabs[0].edits.first_change_time.reset();
    EXPECT_FALSE(background_autosave_due(tabs.tab(0), at_seconds(60), delays));
}

// Keeps the writes that the tick starts, to run and finish them when the test says.
struct HeldRunner : AutosaveRunner {
    std::vector<BackgroundAutosave> writes;
    // Nothing runs here: starting a write and doing its work are separate steps in these tests.
    void run(BackgroundAutosave write) override { writes.push_back(std::move(write)); }
};

struct BackgroundTest : TabsTest {
    HeldRunner runner;
    // This is 59 s after the change that add() makes at 1 s, so an edited tab is due.
    const AutosaveTime later{at_seconds(60), 1'700'000'060};

    // Starts the due writes and runs them; they wait for their completion.
    void tick() {
        autosave_tick(tabs, runner, live.session, later);
        // The loop runs every write still held, so a second tick before finish_all would run the
        // first one again.
        for (auto& write : runner.writes) run_background_autosave(write);
    }
    void finish_all() {
        for (auto& write : runner.writes) {
            // The write is given up here, and the list is cleared after the loop so that no
            // moved-from write is run later.
            finish_background_autosave(tabs, std::move(write), live.session);
        }
        runner.writes.clear();
    }
};

TEST_F(BackgroundTest, AStartedWriteTakesTheJournalAndWritesTheInfoBesideIt) {
    add(1, false);
    FakeTab& tab = add(2, true);
    tick();
    ASSERT_EQ(runner.writes.size(), 1u);
    EXPECT_EQ(runner.writes[0].id, 2u);
    EXPECT_TRUE(tab.autosave.background_write);
    EXPECT_FALSE(tab.autosave.journal) << "the journal travels with the write";
    EXPECT_FALSE(tab.edits.first_change_time);
    EXPECT_EQ(tab.autosave.last_journal_start, later.now);
    EXPECT_FALSE(tab.autosave.last_journal_write) << "nothing counts as kept before the end";
    EXPECT_EQ(info_at(live.info(2)), (Info{"Tab 2", std::nullopt, later.seconds}))
        << "the Info comes with the journal, not at the completion";

    edit(tab, at_seconds(61));
    // The edit at 61 s is 139 s old by now, so it is the unfinished write that holds back a second
    // one.
    autosave_tick(tabs, runner, live.session, {at_seconds(200), 0});
    EXPECT_EQ(runner.writes.size(), 1u) << "one background write per tab at a time";

    finish_all();
    EXPECT_FALSE(tab.autosave.background_write);
    EXPECT_TRUE(tab.autosave.journal);
    EXPECT_TRUE(tab.autosave.slot_written);
    EXPECT_EQ(tab.autosave.last_journal_write, later.now);
    EXPECT_EQ(info_at(live.info(2)), (Info{"Tab 2", std::nullopt, later.seconds}));
    EXPECT_EQ(tabs.notified, 1);
}

// A process that ends between the background write and its completion on the main thread
// leaves a slot that the next start lists, holding what was written.
TEST_F(BackgroundTest, AWrittenJournalIsListedBeforeItsCompletion) {
    FakeTab& tab = add(3, true);
    tab.path = "/films/Film.vproj";
    // finish_all is not called: the slot must already be complete on disk after the run.
    tick();
    const std::vector<RecoverySlot> slots = scan_recovery_slots(live.folder());
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].name, "Tab 3");
    EXPECT_EQ(slots[0].original, fs::path("/films/Film.vproj"));
    const auto state = read_journal_state(base::test::read_file(slots[0].data / "state.json"));
    ASSERT_TRUE(state);
    EXPECT_EQ(base::write_json(state->document),
              base::write_json(document_of(tab.edits.history.current_document())));
}

TEST_F(BackgroundTest, AWriteForAClosedTabDiscardsTheSlotItMade) {
    add(1, true);
    tick();
    // The write carries the tab's id; with no tab of that id left, its completion removes the
    // journal and the Info and notifies nobody.
    tabs.tabs.clear();
    finish_all();
    EXPECT_FALSE(fs::exists(live.info(1)));
    EXPECT_FALSE(fs::exists(live.journal(1)));
    EXPECT_EQ(tabs.notified, 0);
}

TEST_F(BackgroundTest, AWriteForATabSavedMeanwhileDiscardsTheSlot) {
    FakeTab& tab = add(1, true);
    tick();
    // Marking the current step as saved leaves nothing unsaved, so the finished journal is no
    // longer needed.
    tab.edits.history.mark_saved_step(tab.edits.history.current_serial());
    finish_all();
    EXPECT_FALSE(fs::exists(live.journal(1)));
    EXPECT_FALSE(fs::exists(live.info(1)));
    EXPECT_FALSE(tab.autosave.journal);
}

TEST_F(BackgroundTest, AFailedWriteDropsTheJournalRecord) {
    FakeTab& tab = add(1, true);
    block_state(live, 1);
    tick();
    // The capture starts after the write has run, so the one warning comes from the completion.
    base::test::LogCapture log;
    finish_all();
    // A failed direct write gives the journal back to the tab; a failed background write does not,
    // so the next write has to open the folder anew.
    EXPECT_FALSE(tab.autosave.journal);
    EXPECT_FALSE(tab.autosave.background_write);
    EXPECT_FALSE(fs::exists(live.info(1)));
    EXPECT_FALSE(tab.autosave.last_journal_write) << "a failed write keeps nothing safe";
    ASSERT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records()[0].text,
              "the autosave journal could not be written: the target is a folder");
    EXPECT_EQ(tabs.notified, 1);
}

TEST_F(BackgroundTest, AFailedWriteIsTriedAgainAnIntervalAfterItsStart) {
    FakeTab& tab = add(1, true);
    block_state(live, 1);
    tick();
    base::test::LogCapture log;
    finish_all();
    EXPECT_EQ(tab.edits.first_change_time, at_seconds(1)) << "the unjournaled change is kept";

    fs::remove_all(live.journal(1) / "state.json");
    // The failed start was at 60 s and the interval is 30 s: 89 falls one second short, 90 is
    // enough.
    autosave_tick(tabs, runner, live.session, {at_seconds(89), 0});
    EXPECT_TRUE(runner.writes.empty()) << "not before an interval since the failed start";
    autosave_tick(tabs, runner, live.session, {at_seconds(90), 1'700'000'090});
    ASSERT_EQ(runner.writes.size(), 1u);
    // The write is run by hand because tick() would start from the fixed time in later.
    run_background_autosave(runner.writes[0]);
    finish_all();
    EXPECT_EQ(info_at(live.info(1)), (Info{"Tab 1", std::nullopt, 1'700'000'090}));
}

TEST_F(BackgroundTest, AFailedWriteKeepsTheEarlierOfItsChangeAndALaterOne) {
    FakeTab& tab = add(1, true);
    block_state(live, 1);
    tick();
    edit(tab, at_seconds(70));
    base::test::LogCapture log;
    finish_all();
    // The start cleared the time and the edit set it to 70 s; the failure puts back the earlier
    // value, 1 s.
    EXPECT_EQ(tab.edits.first_change_time, at_seconds(1));
}

}  // namespace
}  // namespace document
