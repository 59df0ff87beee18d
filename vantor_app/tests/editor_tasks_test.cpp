/*
 * Exercises the editor's background work inside a test window whose clock moves when the test
 * advances it. Steps and state are put on the editor through `run`, then the clock is advanced by
 * one `tick_period` and `run_until_parked` lets the due work finish before anything is checked.
 * That pairing matters: without the second call the tick's effects might not have happened yet.
 * The last two tests differ: one probes real media files made with ffmpeg, the other answers a
 * recovery prompt.
 */
#include "vantor_app/editor/state/editor_tasks.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "base/testing/scratch_dir.hpp"
#include "editor_window_fixture.hpp"
#include "recovery_fixture.hpp"
#include "shell/quit_guard.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using namespace std::chrono_literals;
using testing::EditorWindow;
using testing::small_project;

// A change of the tab's project, committed as the edit commands do, without telling the editor.
void edit(EditorCx& cx, std::size_t index) {
    OpenDocument& tab = cx.editor.tabs.at(index);
    document::Project edited = tab.project();
    // Raising the id counter is enough to make the project differ from the committed one, with no
    // clip or media needed.
    edited.timeline.next_id += 1;
    document::history::commit_history_step(tab.edits, ui::AppText{}, std::move(edited), {},
                                           cx.now());
}

TEST(EditorTasks, EveryThirtiethTickIsSlow) {
    EditorWindow w;
    // The step stored in the editor shares ownership of the vector. `w` is declared first and
    // destroyed last, so a captured reference would outlive a plain local.
    auto flags = std::make_shared<std::vector<bool>>();
    w.run([&](EditorCx& cx) {
        cx.editor.tick_steps.push_back([flags](EditorCx&, bool slow) { flags->push_back(slow); });
    });
    for (int i = 0; i < 95; ++i) {
        w.test.advance_clock(tick_period);
        w.test.run_until_parked();
    }
    // Ninety ticks are needed to reach the third slow one. Index 29 is tick 30, so the slow
    // entries are at 29, 59 and 89.
    ASSERT_GE(flags->size(), 90u);
    for (std::size_t i = 0; i < flags->size(); ++i)
        EXPECT_EQ((*flags)[i], (i + 1) % 30 == 0) << "tick " << i + 1;
}

TEST(EditorTasks, TheTickEndsWithTheEditor) {
    EditorWindow w;
    auto ticks = std::make_shared<int>(0);
    w.run([&](EditorCx& cx) {
        cx.editor.tick_steps.push_back([ticks](EditorCx&, bool) { ++*ticks; });
    });
    w.test.advance_clock(tick_period);
    w.test.run_until_parked();
    EXPECT_EQ(*ticks, 1);
    w.app().close_window(w.window->handle().id());
    // Lets the closing finish before the clock moves again, so that a later count of 2 could only
    // come from a tick that outlived the window.
    w.test.run_until_parked();
    for (int i = 0; i < 3; ++i) {
        w.test.advance_clock(tick_period);
        w.test.run_until_parked();
    }
    EXPECT_EQ(*ticks, 1);
    // The lambda in `tick_steps` holds the second reference, so a count of 1 shows that the lambda
    // itself was destroyed and not merely left uncalled.
    EXPECT_EQ(ticks.use_count(), 1) << "the editor and its steps are gone";
}

TEST(EditorTasks, TheTickWritesTheUnsavedWorkFlag) {
    EditorWindow w;
    // The flag belongs to the process and not to a window, so an earlier test may have left it
    // set.
    shell::set_unsaved_work(false);
    w.open(small_project());
    auto tick_once = [&] {
        w.test.advance_clock(tick_period);
        w.test.run_until_parked();
    };
    w.run([](EditorCx& cx) { edit(cx, 0); });
    EXPECT_FALSE(shell::unsaved_work()) << "nothing told the editor yet";
    tick_once();
    EXPECT_TRUE(shell::unsaved_work());
    // Declining is tied to one revision. The next edit gives the tab another revision, which no
    // longer matches, and the flag comes back.
    w.run([](EditorCx& cx) {
        OpenDocument& tab = cx.editor.tabs[0];
        tab.autosave.thrown_away_edit = tab.revision();
    });
    tick_once();
    EXPECT_FALSE(shell::unsaved_work()) << "declined at this revision";
    w.run([](EditorCx& cx) { edit(cx, 0); });
    tick_once();
    EXPECT_TRUE(shell::unsaved_work());
    // Two edits were committed above, so it takes two undos to reach the step that counts as
    // saved.
    w.run([](EditorCx& cx) {
        EXPECT_TRUE(document::history::undo_edit(cx.editor.tabs[0].edits, cx.now()));
        EXPECT_TRUE(document::history::undo_edit(cx.editor.tabs[0].edits, cx.now()));
    });
    tick_once();
    EXPECT_FALSE(shell::unsaved_work()) << "back at the saved step";
}

TEST(EditorTasks, AJobsChangeRedrawsTheEditorWithinOneTick) {
    EditorWindow w;
    int redraws = 0;
    auto counter = w.app().observe(*w.global().editor.upgrade(), [&](auto, pui::App&) {
        ++redraws;
        return true;
    });
    auto tick_once = [&] {
        w.test.advance_clock(tick_period);
        w.test.run_until_parked();
    };
    // A tick with no job gives the baseline: without it, a redraw on each tick would look like a
    // reaction to the job.
    tick_once();
    EXPECT_EQ(redraws, 0) << "an idle tick draws nothing";
    const auto job = w.editor().jobs->add("Export");
    job->exchange_progress(0.5f);
    // The same job is announced twice before a tick, to show that a burst of events costs one
    // redraw and leaves the queue empty.
    EXPECT_TRUE(w.editor().job_sender->try_send(job->id()));
    EXPECT_TRUE(w.editor().job_sender->try_send(job->id()));
    tick_once();
    EXPECT_EQ(redraws, 1) << "both events drained, the progress copied once";
    EXPECT_FALSE(w.editor().job_events->try_receive());
}

TEST(EditorTasks, MergeWindowsAndJournalTimesFollowTheAppClock) {
    ASSERT_FALSE(testing::fresh_recovery_session().empty());
    EditorWindow w;
    w.open(small_project());
    document::history::Instant edited_at;
    w.run([&](EditorCx& cx) {
        edited_at = cx.now();
        EXPECT_EQ(edited_at, history_instant(cx.app().now()));
        OpenDocument& tab = cx.editor.tabs[0];
        document::Project a = tab.project();
        a.timeline.next_id += 1;
        document::history::commit_history_step_keep_selection(tab.edits, ui::AppText{}, a,
                                                              cx.now());
    });
    w.test.advance_clock(500ms);
    w.test.run_until_parked();
    w.run([&](EditorCx& cx) {
        OpenDocument& tab = cx.editor.tabs[0];
        document::Project b = tab.project();
        b.timeline.next_id += 1;
        document::history::commit_history_step_keep_selection(tab.edits, ui::AppText{}, b,
                                                              cx.now());
        // An unmerged second commit would make three steps: the one from opening, and one for each
        // commit.
        EXPECT_EQ(tab.edits.history.steps().size(), 2u) << "0.5 s later: merged";
        EXPECT_FALSE(tab.last_kept());
    });
    // The bound of 2000 ticks makes the test fail at the assertion below, instead of hanging, if
    // the journal is not written.
    for (int i = 0; i < 2000 && !w.editor().tabs[0].last_kept(); ++i) {
        w.test.advance_clock(tick_period);
        w.test.run_until_parked();
    }
    const OpenDocument& tab = w.editor().tabs[0];
    ASSERT_TRUE(tab.last_kept());
    // Whole seconds are compared and fractions dropped: an edit at 10.9 s kept at 41.0 s reads as
    // 31 s though 30.1 s passed. The upper bound of 32 s leaves room for that and for the tick's
    // own step.
    const auto waited = std::chrono::seconds(tab.last_kept()->seconds - edited_at.seconds);
    EXPECT_GE(waited, 30s);
    EXPECT_LE(waited, 32s);
}

TEST(EditorTasks, TheImportProbeKeepsThePathOrderAndNumbersTheItems) {
    base::test::ScratchDir dir;
    const auto first = dir.path() / "a.mp4";
    const auto renamed = dir.path() / "b.mp4";
    const auto third = dir.path() / "c.wav";
    const std::string ffmpeg = "ffmpeg -hide_banner -loglevel error -y ";
    ASSERT_EQ(
        std::system((ffmpeg + "-f lavfi -i testsrc=size=64x48:rate=10 -t 1 -pix_fmt yuv420p " +
                     first.string())
                        .c_str()),
        0);
    {
        // The inner scope closes the stream, so the text is on disk before the probe opens the
        // file.
        std::ofstream text(renamed);
        text << "this is a text file, not a video\n";
    }
    ASSERT_EQ(std::system(
                  (ffmpeg + "-f lavfi -i sine=frequency=440:duration=1 " + third.string()).c_str()),
              0);
    // Ids follow the position in the list, not the count of successes: the failed second file uses
    // up 41, and the third gets 40 + 2 = 42.
    const auto results = import_probe_job({first, renamed, third}, 40);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].path, first);
    EXPECT_EQ(results[1].path, renamed);
    EXPECT_EQ(results[2].path, third);
    ASSERT_TRUE(results[0].item) << results[0].item.error();
    EXPECT_EQ(results[0].item->id, 40u);
    ASSERT_FALSE(results[1].item);
    EXPECT_FALSE(results[1].item.error().empty());
    ASSERT_TRUE(results[2].item) << results[2].item.error();
    EXPECT_EQ(results[2].item->id, 42u);
}

TEST(EditorTasks, ARecoveryAnswerRunsOnTheEditorAsItIsThen) {
    EditorWindow w;
    // Button indexes start at 0, so 2 is "Decide later".
    w.test.platform().set_prompt_responder([](const pui::PromptRequest&) { return 2; });
    std::optional<std::size_t> answer;
    Editor* answered_on = nullptr;
    w.run([&](EditorCx& cx) {
        document::RecoveryQuestion question{
            "Unsaved work was found", "?", {"Open", "Throw away", "Decide later"}, {}};
        // The callback writes to locals by reference, which holds because `run_until_parked` below
        // runs it before they go out of scope.
        cx.ask(question, [&](document::RecoveryEditor& editor, std::optional<std::size_t> button) {
            answered_on = &static_cast<EditorCx&>(editor).editor;
            answer = button;
        });
    });
    EXPECT_FALSE(answer) << "the answer comes after the asking update";
    w.test.run_until_parked();
    EXPECT_EQ(answer, 2u);
    // The callback is handed its editor when the answer arrives, so it need not keep a context
    // from the update that asked.
    EXPECT_EQ(answered_on, &w.editor());
    ASSERT_EQ(w.test.platform().native_prompts().size(), 1u);
    const auto& prompt = w.test.platform().native_prompts()[0];
    EXPECT_EQ(prompt.message, "Unsaved work was found");
    ASSERT_EQ(prompt.answers.size(), 3u);
    EXPECT_EQ(prompt.answers[0].role, pui::AnswerRole::Default);
    EXPECT_EQ(prompt.answers[2].role, pui::AnswerRole::Cancel);
}

}  // namespace
}  // namespace vantor_app::editor
