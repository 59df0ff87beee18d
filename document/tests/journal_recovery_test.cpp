/*
 * Leaves autosave journals in a scratch recovery folder, lets the writing session end, then starts
 * another session and checks which slots it finds and what each answer to the recovery question
 * does with them. The fixture plays the ended run, and a fake editor collects the question, the
 * tabs and the toasts. Slots found at the start of the new session are what the question is built
 * from and what the answer acts on. The earlier run has to be over before the next one starts, so
 * sessions are kept in locals whose scope decides when a run ends.
 */
#include "document/recovery/journal_recovery.hpp"

#include <gtest/gtest.h>

#include "autosave_fixture.hpp"
#include "base/testing/log_capture.hpp"
#include "document/container/project_file_form.hpp"
#include "document/history/history.hpp"
#include "document/recovery/journal_write.hpp"
#include "document/recovery/recovery_slots.hpp"
#include "ui/i18n/language.hpp"

namespace document {
namespace {

namespace fs = std::filesystem;
using namespace document::testing;

// Runs that ended: each journals its tabs into its own session folder and lets go of it.
struct EndedRuns : ::testing::Test {
    // Declared before `recovery`, whose initialiser uses it: members are initialised in
    // declaration order.
    base::test::ScratchDir scratch;
    fs::path recovery = scratch / "recovery";

    // A run whose tab `name` holds `edits` edits, kept at `saved_at`; gives its session folder.
    fs::path ended_run(const std::string& name, int edits, std::int64_t saved_at,
                       std::optional<fs::path> original = std::nullopt) {
        // The session belongs to this local, so returning from the helper is what ends the run.
        // The folder and its journal stay on disk for the next start to find.
        RecoveryStart run = start_recovery_session(recovery);
        FakeTabs tabs;
        tabs.tabs.push_back(saved_tab(1, name));
        tabs.tabs[0].path = std::move(original);
        for (int i = 0; i < edits; ++i) edit(tabs.tabs[0]);
        // Copied from the state that is about to be journaled, so that a test can compare a
        // recovered project with it.
        last_project = clone_project(tabs.tabs[0].edits.history.current_document());
        // `saved_at` decides the order in which a later start lists the slots, newest first; the
        // values need only differ between runs, as 20 and 10 do.
        EXPECT_EQ(write_autosave(tabs, 0, &*run.session, {at_seconds(0), saved_at}),
                  AutosaveAnswer::written);
        return run.session->folder();
    }

    // Holds the project of the latest `ended_run` call only; a second call overwrites it.
    Project last_project = new_project();
};

// Goes the whole way from question to open tab: the offer only asks, and nothing opens until the
// answer comes in.
TEST_F(EndedRuns, OpeningGivesTheKeptProjectAsAnUnsavedTab) {
    const fs::path ended = ended_run("Film.vproj", 3, 50, fs::path("/films/Film.vproj"));
    const Project kept = clone_project(last_project);
    RecoveryStart next = start_recovery_session(recovery);
    ASSERT_EQ(next.slots.size(), 1u);

    FakeRecoveryEditor editor(&*next.session);
    offer_recovery(editor, next.slots, "Lumora");
    ASSERT_TRUE(editor.asked);
    ASSERT_TRUE(editor.answered);
    // Index 0 is the first button, "Open", which `recovery_answer` turns into
    // `RecoveryAnswer::open`.
    editor.answer(0);

    ASSERT_EQ(editor.tabs.size(), 1u);
    const FakeTab& tab = editor.tabs[0];
    EXPECT_EQ(tab.name, "Film.vproj (recovered)");
    EXPECT_EQ(tab.path, fs::path("/films/Film.vproj"));
    // The three edits of the ended run are not steps to undo: the history starts afresh with one
    // "Opened" step. It still counts as unsaved, because the recovered state is not in the
    // original file.
    EXPECT_EQ(tab.edits.history.steps().size(), 1u);
    EXPECT_EQ(history::label_text(tab.edits.history.steps()[0].label), "Opened");
    EXPECT_TRUE(tab.edits.history.has_unsaved_changes());
    EXPECT_TRUE(tab.edits.history.current_document() == kept);
    EXPECT_TRUE(editor.toasts.empty());

    // The old slot may go because the new session holds the tab by then; the next two checks find
    // its state and its record there.
    EXPECT_FALSE(fs::exists(ended)) << "the old slot and its emptied session folder are gone";
    EXPECT_TRUE(fs::is_regular_file(next.session->folder() / "1.journal" / "state.json"));
    EXPECT_TRUE(fs::is_regular_file(next.session->folder() / "1.json"));
}

// Two journals and one slot of another form go in, and two come out: the question leaves out a
// slot whose data is not a journal.
TEST_F(EndedRuns, TheQuestionNamesTheJournalsOnly) {
    ended_run("Cut A", 1, 20);
    ended_run("Cut B", 1, 10);
    // Only the slots are kept from this start. Its session ends with the statement, which does no
    // harm because the question is built from the slot values alone.
    std::vector<RecoverySlot> slots = start_recovery_session(recovery).slots;
    ASSERT_EQ(slots.size(), 2u);
    // The first slot is Cut A, kept at 20 and so newer than Cut B at 10; the message names them in
    // the same order.
    RecoverySlot single_file = slots[0];
    // Turns the data path `1.journal` into `1.vproj` and leaves the name alone, so the path is the
    // only thing that can keep this slot out of the question.
    single_file.data.replace_extension(".vproj");
    slots.push_back(single_file);

    const auto question = recovery_question(slots, "Lumora");
    ASSERT_TRUE(question);
    EXPECT_EQ(question->title, "Unsaved work was found");
    EXPECT_EQ(question->message,
              "Lumora closed before Cut A, Cut B was saved. Open what was kept?");
    EXPECT_EQ(question->buttons,
              (std::array<std::string, 3>{"Open", "Throw away", "Decide later"}));
    EXPECT_EQ(question->slots.size(), 2u);

    // With no journal among the slots there is no question at all, rather than one with an empty
    // list of names.
    EXPECT_FALSE(recovery_question({single_file}, "Lumora"));
    // A null session is enough here: without slots the offer ends before anything is asked.
    FakeRecoveryEditor editor(nullptr);
    offer_recovery(editor, {}, "Lumora");
    EXPECT_FALSE(editor.asked);

    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(recovery_question(slots, "Lumora")->buttons[2], "Später entscheiden");
    // The language outlives the test, and other tests compare English texts, so it is put back.
    ui::set_ui_language(ui::UiLanguage::en);
}

// Asks about the same slot in seven languages. Title and buttons are compared, while the message
// is checked only in the English test above.
TEST(RecoveryQuestion, TitleAndButtonsInEveryLanguage) {
    struct Case {
        ui::UiLanguage language;
        const char* title;
        std::array<std::string, 3> buttons;
    };
    const Case cases[] = {
        {ui::UiLanguage::en, "Unsaved work was found", {"Open", "Throw away", "Decide later"}},
        {ui::UiLanguage::de,
         "Ungesicherte Arbeit gefunden",
         {"Öffnen", "Verwerfen", "Später entscheiden"}},
        {ui::UiLanguage::fr,
         "Travail non enregistré retrouvé",
         {"Ouvrir", "Jeter", "Décider plus tard"}},
        {ui::UiLanguage::es,
         "Se encontró trabajo sin guardar",
         {"Abrir", "Descartar", "Decidir más tarde"}},
        {ui::UiLanguage::hu,
         "Mentetlen munka került elő",
         {"Megnyitás", "Elvetés", "Később döntök"}},
        {ui::UiLanguage::sk,
         "Našla sa neuložená práca",
         {"Otvoriť", "Zahodiť", "Rozhodnúť neskôr"}},
        {ui::UiLanguage::ro, "S-a găsit lucru nesalvat", {"Deschide", "Aruncă", "Decid mai târziu"}},
    };
    // Made up by hand, with no such folder on disk. The data path has to end in `.journal`, or no
    // question would be built.
    const RecoverySlot slot{"/s", "/s/1.journal", "/s/1.json", "Cut", std::nullopt, 1};
    for (const Case& c : cases) {
        ui::set_ui_language(c.language);
        const auto question = recovery_question({slot}, "Lumora");
        ASSERT_TRUE(question);
        EXPECT_EQ(question->title, c.title);
        // The title is printed with a mismatch to show which language failed.
        EXPECT_EQ(question->buttons, c.buttons) << c.title;
    }
    ui::set_ui_language(ui::UiLanguage::en);
}

// The indexes follow the button order of the question, so moving a button means changing this
// mapping too. An index past the last button, or no index, gives no answer, which recovery treats
// like deciding later.
TEST(RecoveryAnswer, ButtonsInOrder) {
    EXPECT_EQ(recovery_answer(0), RecoveryAnswer::open);
    EXPECT_EQ(recovery_answer(1), RecoveryAnswer::throw_away);
    EXPECT_EQ(recovery_answer(2), RecoveryAnswer::decide_later);
    EXPECT_EQ(recovery_answer(3), std::nullopt);
    EXPECT_EQ(recovery_answer(std::nullopt), std::nullopt);
}

// Both an explicit "Decide later" and a missing answer must leave the slot as it was.
TEST_F(EndedRuns, DecidingLaterChangesNothing) {
    ended_run("Later", 1, 1);
    for (const auto answer :
         {std::optional(RecoveryAnswer::decide_later), std::optional<RecoveryAnswer>()}) {
        // Each round starts its own session, which ends with the round; the second round finding
        // one slot again shows that the first took nothing away.
        RecoveryStart next = start_recovery_session(recovery);
        ASSERT_EQ(next.slots.size(), 1u);
        FakeRecoveryEditor editor(&*next.session);
        recover_autosave_journal(editor, answer, next.slots);
        EXPECT_TRUE(editor.tabs.empty());
        EXPECT_TRUE(fs::exists(next.slots[0].info));
    }
    EXPECT_EQ(start_recovery_session(recovery).slots.size(), 1u) << "offered again";
}

// One answer covers the whole list: both runs lose their session folders, not just the newest, and
// no tab opens.
TEST_F(EndedRuns, ThrowingAwayRemovesEverySlotAndItsSessionFolder) {
    const fs::path first = ended_run("One", 1, 1);
    const fs::path second = ended_run("Two", 1, 2);
    RecoveryStart next = start_recovery_session(recovery);
    FakeRecoveryEditor editor(&*next.session);
    recover_autosave_journal(editor, RecoveryAnswer::throw_away, next.slots);
    EXPECT_TRUE(editor.tabs.empty());
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

// The broken run is the newer one, 20 against 10, and so comes first in the list. Recovery has to
// carry on past its failure to reach the fine one.
TEST_F(EndedRuns, AFailedSlotStaysAndTheOthersOpen) {
    const fs::path broken = ended_run("Broken", 1, 20);
    const fs::path fine = ended_run("Fine", 2, 10, fs::path("/f.vproj"));
    // Only the state goes. The record and the journal folder stay, so the start still lists two
    // slots and the failure shows up when the journal is read.
    fs::remove(broken / "1.journal" / "state.json");
    RecoveryStart next = start_recovery_session(recovery);
    ASSERT_EQ(next.slots.size(), 2u);

    // Set up before the recovery, since it has to be in place when the warning is logged.
    base::test::LogCapture log;
    FakeRecoveryEditor editor(&*next.session);
    recover_autosave_journal(editor, RecoveryAnswer::open, next.slots);
    ASSERT_EQ(editor.tabs.size(), 1u);
    EXPECT_EQ(editor.tabs[0].name, "Fine (recovered)");
    ASSERT_EQ(editor.toasts.size(), 1u);
    EXPECT_TRUE(editor.toasts[0].starts_with("The project cannot be opened. ("))
        << editor.toasts[0];
    // The record of the slot that failed is kept, while the slot that opened is cleared away with
    // its session folder.
    EXPECT_TRUE(fs::exists(broken / "1.json"));
    EXPECT_FALSE(fs::exists(fine));

    // Looks for one record that matches in level, target and opening words together, so other log
    // lines do not disturb the test.
    bool warned = false;
    for (const auto& record : log.records()) {
        if (record.level == spdlog::level::warn && record.target == "vantor_app::editor" &&
            record.text.starts_with("an autosave journal could not be read: Unreadable(")) {
            warned = true;
        }
    }
    EXPECT_TRUE(warned);
}

// A new journal's record goes first and the journal is published last: a run ended between
// the two leaves no slot for that journal.
TEST_F(EndedRuns, ANewJournalIsPublishedOnlyAfterItsRecordAndState) {
    fs::path ended;
    {
        // Owned by this block, so the run is over when the start below looks for slots.
        RecoveryStart run = start_recovery_session(recovery);
        ended = run.session->folder();
        FakeTabs tabs;
        tabs.tabs.push_back(saved_tab(1, "Film"));
        edit(tabs.tabs[0]);
        fs::create_directory(ended / "1.json");  // the record cannot be written
        base::test::LogCapture log;
        EXPECT_EQ(write_autosave(tabs, 0, &*run.session, {at_seconds(0), 5}),
                  AutosaveAnswer::failed);
        // The record is the first step, so its failure stops the write before the state is written
        // and before the journal gets its final name.
        EXPECT_FALSE(fs::exists(ended / "1.journal"));
        EXPECT_FALSE(fs::exists(ended / "1.journal.new" / "state.json"));
        ASSERT_EQ(log.records().size(), 1u);
        EXPECT_TRUE(log.records()[0].text.starts_with(
            "the autosave journal could not be written: "))
            << log.records()[0].text;

        fs::remove(ended / "1.json");
        // The same tab and session succeed once the obstacle is gone: a failed write leaves
        // nothing behind that blocks the next attempt.
        EXPECT_EQ(write_autosave(tabs, 0, &*run.session, {at_seconds(1), 6}),
                  AutosaveAnswer::written);
        EXPECT_TRUE(fs::is_regular_file(ended / "1.json"));
        EXPECT_TRUE(fs::is_regular_file(ended / "1.journal" / "state.json"));
        // The `.new` name is for a journal not yet published; afterwards only `1.journal` is left.
        EXPECT_FALSE(fs::exists(ended / "1.journal.new"));

        // A second tab's run ends after its record and state but before the publication.
        AutosaveJournal journal = *open_journal_folder(ended, 2);
        // Record and state are written directly, without the step that `write_autosave` adds at
        // the end, so tab 2 has both but no published journal.
        ASSERT_TRUE(write_recovery_info(ended, 2, {"Cut", std::nullopt, 7}));
        ASSERT_TRUE(write_autosave_journal(journal, *write_project_value(new_project(), {})));
    }
    RecoveryStart next = start_recovery_session(recovery);
    // The folder now holds records for tabs 1 and 2, yet only the published journal of tab 1
    // becomes a slot.
    ASSERT_EQ(next.slots.size(), 1u);
    EXPECT_EQ(next.slots[0].name, "Film");
}

// Until the new session has its own journal of the tab, the old slot is the only copy on disk. If
// journaling fails, the tab opens all the same and the old record stays.
TEST_F(EndedRuns, AnOldSlotStaysUntilTheNewTabIsJournaled) {
    const fs::path ended = ended_run("Kept", 1, 1);
    RecoveryStart next = start_recovery_session(recovery);
    FakeRecoveryEditor editor(&*next.session);
    editor.journals_fail = true;
    recover_autosave_journal(editor, RecoveryAnswer::open, next.slots);
    EXPECT_EQ(editor.tabs.size(), 1u) << "the tab stays open";
    EXPECT_TRUE(fs::exists(ended / "1.json"));
}

// Slots are not merged by name: two runs named alike give two tabs named alike. A slot without an
// original gives a tab without a path.
TEST_F(EndedRuns, SlotsWithoutOriginalAndWithEqualNames) {
    // The second run has one edit more and the later time, so it comes first and its `next_id` is
    // one higher.
    ended_run("Same", 1, 10);
    ended_run("Same", 2, 20);
    RecoveryStart next = start_recovery_session(recovery);
    FakeRecoveryEditor editor(&*next.session);
    recover_autosave_journal(editor, RecoveryAnswer::open, next.slots);
    ASSERT_EQ(editor.tabs.size(), 2u);
    EXPECT_EQ(editor.tabs[0].name, "Same (recovered)");
    EXPECT_EQ(editor.tabs[1].name, "Same (recovered)");
    EXPECT_FALSE(editor.tabs[0].path);
    // Newest first: the run of two edits was kept later.
    EXPECT_EQ(editor.tabs[0].edits.history.current_document().timeline.next_id,
              editor.tabs[1].edits.history.current_document().timeline.next_id + 1);
}

}  // namespace
}  // namespace document
