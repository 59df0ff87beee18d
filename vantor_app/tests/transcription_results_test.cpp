/*
 * Checks what happens to a speech-to-text outcome once it reaches the editor. A test records a
 * running job for a tab, changes the editor while the job is pending, then sends an outcome
 * through a oneshot channel and lets the waiting task finish. The job record carries the tab, its
 * revision and the sequence in view, and these decide whether the captions are written or the user
 * is told to run it again. The remaining tests cover failures, a missing job or tab, and
 * cancelling.
 */
#include "vantor_app/editor/results/transcription_results.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/transcript.hpp"
#include "editor_files_fixture.hpp"
#include "results_fixture.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using transcribe::SpeechTranscript;
using transcribe::TranscriptionError;
using transcribe::TranscriptionOutcome;

// Sentences of words 0.2 s long, back to back, each word "a", the last of a sentence "a.".
SpeechTranscript heard(const std::vector<int>& sentences) {
    // Time runs on across the sentences, so there are no pauses and just the full stops can divide
    // the text. heard({3}) gives "a", "a", "a." with the last word from about 0.4 to 0.6 s, all in
    // one segment.
    SpeechTranscript result{"en", {}};
    document::SpeechSegment segment;
    double t = 0;
    for (const int words : sentences)
        for (int w = 0; w < words; ++w, t += 0.2)
            segment.words.push_back({w + 1 == words ? "a." : "a", t, t + 0.2, 0.9f});
    segment.end = t;
    result.segments.push_back(std::move(segment));
    return result;
}

struct Transcription {
    testing::FilesWindow f;
    DocumentId id = 0;

    // A project of two sequences, the first in view.
    Transcription() {
        document::Project project = testing::small_project();
        auto& sequences = document::make_mut(project.timeline.sequences);
        // The second sequence is a copy with a fresh id, because the sequence in view is chosen by
        // id and the two must be told apart.
        document::Sequence second = *sequences[0];
        second.id = ++project.timeline.next_id;
        sequences.push_back(document::share(std::move(second)));
        id = f.w.open(std::move(project));
    }
    const OpenDocument& tab() { return *f.tab(id); }
    // Records a running job for the tab as it is now and awaits its outcome.
    pui::OneshotSender<TranscriptionOutcome> start() {
        // The test keeps the sending half in place of a real speech job, so it decides when the
        // outcome arrives and what can change before that.
        auto [sender, receiver] = pui::oneshot<TranscriptionOutcome>();
        f.w.run([&](EditorCx& cx) {
            const OpenDocument& t = *cx.editor.find_tab(id);
            // The revision and the active sequence are taken at this moment. A later edit or a
            // switch of sequence makes the tab differ from the record.
            cx.editor.transcription =
                TranscriptionJob{7, "speech-base", t.revision(), t.project().active, id, 0};
            await_transcription(cx, std::move(receiver));
        });
        // A structured binding is not moved implicitly on return, so the move has to be written
        // out.
        return std::move(sender);
    }
    // Sending only hands the value over. The task that waits on the receiver acts on it while the
    // test runs until parked, so checks belong after this call. The sender is used up, which gives
    // each start() a single outcome.
    void end(pui::OneshotSender<TranscriptionOutcome> sender, TranscriptionOutcome outcome) {
        (void)std::move(sender).send(std::move(outcome));
        f.w.test.run_until_parked();
    }
    // Counts on the first sequence, whichever one is in view. That is the sequence the recorded
    // job belongs to.
    std::size_t captions() { return (*tab().project().timeline.sequences)[0]->captions->size(); }
};

TEST(Transcription, TheResultIsWrittenOnItsTabInOneStep) {
    Transcription t;
    const DocumentId other = t.f.w.open(testing::small_project("Other"));
    auto sender = t.start();
    // Another tab is in view when the outcome arrives, so the result has to find its tab through
    // the job record and not through the active tab.
    t.f.w.run([&](EditorCx& cx) { activate_tab(cx, *cx.editor.tab_index(other)); });
    // Eight sentences of 13 words and one of 16 make 8 * 13 + 16 = 120 words. With no pauses
    // between them, the nine sentence ends give nine captions.
    t.end(std::move(sender), heard({13, 13, 13, 13, 13, 13, 13, 13, 16}));
    EXPECT_FALSE(t.f.w.editor().transcription);
    EXPECT_EQ(t.f.w.editor().active_document()->document_id, t.id) << "its tab comes into view";
    EXPECT_EQ(t.captions(), 9u);
    EXPECT_EQ(document::read_transcript(*(*t.tab().project().timeline.sequences)[0]).words.size(),
              120u);
    EXPECT_EQ(testing::current_label(t.tab()), "Transcribe");
    EXPECT_EQ(t.f.toast(), "9 captions written") << "captions are counted, not words";
    EXPECT_EQ(t.f.w.editor().workspace, EditorWorkspace::Captions);
    EXPECT_TRUE(t.f.w.editor().captions_shown);
}

TEST(Transcription, AChangedTabKeepsItsCaptionsAndIsOfferedAnotherRun) {
    struct Case {
        const char* what;
        bool edit;
        bool other_sequence;
    } cases[] = {{"an edit", true, false}, {"another sequence in view", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transcription t;
        auto sender = t.start();
        if (c.edit) t.f.edit(t.id);
        if (c.other_sequence)
            t.f.w.run([&](EditorCx& cx) {
                OpenDocument& tab = *cx.editor.find_tab(t.id);
                document::Project p = tab.project();
                // Changing the sequence in view is committed as a history step, with the timeline
                // itself left alone. The result must still be refused.
                p.active = (*p.timeline.sequences)[1]->id;
                document::history::commit_history_step(tab.edits, ui::AppText::undo_step, p, {},
                                                       cx.now());
            });
        // Counted after the change, so the change's own step is included and any further step
        // would have to come from the transcription.
        const std::size_t steps = t.tab().edits.history.steps().size();
        t.end(std::move(sender), heard({3}));
        EXPECT_EQ(t.captions(), 0u);
        EXPECT_EQ(t.tab().edits.history.steps().size(), steps);
        // The host's toast is read directly here because the test needs the action button as well
        // as the text.
        const auto& toast = t.f.w.app().global<ui::ToastHost>().current;
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->message,
                  "The video changed while listening, so the captions were not added. Transcribe "
                  "again to match the new cut.");
        ASSERT_TRUE(toast->action);
        EXPECT_EQ(toast->action->label, "Transcribe");
    }
}

// The changed-video notice is its tab's: it goes once another tab comes into view, and its
// Transcribe, pressed while another tab is in view, brings its own tab back before it runs.
TEST(Transcription, TheChangedVideoNoticeBelongsToItsTab) {
    {
        Transcription t;
        auto sender = t.start();
        t.f.edit(t.id);
        t.end(std::move(sender), heard({3}));
        ASSERT_NE(t.f.toast(), "");
        t.f.w.open(testing::small_project("Other"));
        EXPECT_EQ(t.f.toast(), "") << "another tab in view";
    }
    Transcription t;
    const DocumentId other = t.f.w.open(testing::small_project("Other"));
    // The other tab was opened before the job started and stays in view, so here the notice is
    // raised for a tab that is out of view.
    auto sender = t.start();
    t.f.edit(t.id);
    t.end(std::move(sender), heard({3}));
    const auto& toast = t.f.w.app().global<ui::ToastHost>().current;
    ASSERT_TRUE(toast && toast->action);
    // A refused result does not change the view, unlike a written one, which brings its tab
    // forward.
    EXPECT_EQ(t.f.w.editor().active_document()->document_id, other);
    // The handler is copied first: toast refers to the host's current toast, which may be replaced
    // while the handler runs.
    const auto press = toast->action->handler;
    press(t.f.w.window->window(), t.f.w.app());
    t.f.w.window->settle();
    EXPECT_EQ(t.f.w.editor().active_document()->document_id, t.id);
}

TEST(Transcription, FailuresAndStopsAreTold) {
    using enum TranscriptionError::Kind;
    struct Case {
        std::optional<TranscriptionError> error;  // none: the sender goes without a value
        const char* toast;
    } cases[] = {
        {TranscriptionError::of(NoSoundClips), "There are no sound clips to listen to."},
        {TranscriptionError::of(SoundUnreadable), "The sound could not be read."},
        {TranscriptionError::of(NoSpeech), "No speech was heard."},
        {TranscriptionError::of(Stopped), "Speech to text stopped."},
        {TranscriptionError::failed("out of memory"), "Speech to text did not work: out of memory"},
        {std::nullopt, "Speech to text did not work: the job ended without a result"},
    };
    // Each outcome gets a fresh window, so a toast left by the case before cannot satisfy the
    // check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        Transcription t;
        auto sender = t.start();
        if (c.error)
            t.end(std::move(sender), std::unexpected(*c.error));
        else {
            { auto gone = std::move(sender); }
            // The sender was destroyed at the end of the block above without sending. The waiting
            // task has to notice that and report it as a failure, or the job record would stay for
            // good.
            t.f.w.test.run_until_parked();
        }
        EXPECT_EQ(t.f.toast(), c.toast);
        EXPECT_FALSE(t.f.w.editor().transcription);
        EXPECT_EQ(t.captions(), 0u);
    }
}

TEST(Transcription, DroppedWithoutAJobOrATabAndUnchangedWithoutAStep) {
    Transcription t;
    // Calls the final step directly with no job recorded, so there is no tab or revision to match
    // and the result is dropped.
    t.f.w.run([](EditorCx& cx) { finish_transcription(cx, heard({3})); });
    EXPECT_EQ(t.captions(), 0u) << "no job record";

    auto sender = t.start();
    t.f.w.run([](EditorCx& cx) { close_tab(cx, 0); });
    t.end(std::move(sender), heard({3}));
    // The tab is closed, so the checks read the editor and the toast. Going through tab() here
    // would dereference a null pointer.
    EXPECT_EQ(t.f.toast(), "");
    EXPECT_FALSE(t.f.w.editor().transcription);

    Transcription same;
    // An empty transcript changes nothing in a project without captions. The history keeps the one
    // step it opened with, no toast appears and the workspace does not switch to captions.
    same.end(same.start(), SpeechTranscript{"en", {}});
    EXPECT_EQ(same.tab().edits.history.steps().size(), 1u);
    EXPECT_EQ(same.f.toast(), "");
    EXPECT_EQ(same.f.w.editor().workspace, EditorWorkspace::Edit);
}

TEST(Transcription, CancelAsksTheJobAndWaitsForItsOutcome) {
    Transcription t;
    t.f.w.run([](EditorCx& cx) { cancel_transcription(cx); });  // nothing runs: only draws
    auto job = t.f.w.editor().jobs->add("Speech to text");
    auto sender = t.start();
    t.f.w.run([&](EditorCx& cx) {
        // The record made by start() is tied to the listed job here, so that cancelling reaches
        // the job whose flag is checked below.
        cx.editor.transcription->job = job->id();
        cancel_transcription(cx);
    });
    EXPECT_TRUE(job->is_cancelled());
    EXPECT_TRUE(t.f.w.editor().transcription) << "the record stays until the outcome";
    // Cancelling raises a flag and nothing more. The record and the toast are settled by the
    // Stopped outcome, along the same path as any other failure.
    t.end(std::move(sender),
          std::unexpected(TranscriptionError::of(TranscriptionError::Kind::Stopped)));
    EXPECT_EQ(t.f.toast(), "Speech to text stopped.");
}

}  // namespace
}  // namespace vantor_app::editor
