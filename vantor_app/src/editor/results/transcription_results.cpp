/*
 * Takes a transcription from the running job to captions in the document. await_transcription
 * starts a task that waits for the job's outcome and hands it to finish_transcription on the
 * editor. That function clears the job, joins its thread and then reports an error, offers a new
 * run if the document has changed, or applies the captions and shows them. Cancelling only asks
 * the job to stop; the editor's record of it stays until an outcome arrives.
 */
#include "vantor_app/editor/results/transcription_results.hpp"

#include <utility>
#include <vector>

#include "document/edit/transcription.hpp"
#include "interchange/captions_from_words.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/task.hpp"
#include "shell/ml/models.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/toast.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/state/tabs.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using transcribe::TranscriptionError;
using transcribe::TranscriptionOutcome;
using ui::AppText;

// The parameters are taken by value because they must live in the coroutine's frame while it
// waits.
pui::Task<> await_outcome(pui::AsyncApp async, EditorWindowGlobal target,
                          pui::OneshotReceiver<TranscriptionOutcome> receiver) {
    std::optional<TranscriptionOutcome> received = co_await receiver;
    // An empty answer means the sender went away without a result. It is turned into a Failed
    // error, so finish_transcription still runs and clears the job.
    TranscriptionOutcome outcome =
        received ? std::move(*received)
                 : TranscriptionOutcome(std::unexpected(
                       TranscriptionError::failed("the job ended without a result")));
    (void)async.update([&](pui::App& app) {
        (void)EditorContinuation("finish_transcription", target, [&](EditorCx& cx) {
            finish_transcription(cx, std::move(outcome));
        })(app);
    });
}

// Brings the document's tab into view; false once the tab is closed.
bool show_document(const pui::WeakEntity<Editor>& editor, DocumentId document, pui::Window& window,
                   pui::App& app) {
    // The update gives no value when the editor itself is gone, which the return below treats like
    // a closed tab.
    const auto shown = editor.update(app, [&](Editor& record, pui::Context<Editor>& ecx) {
        const std::optional<std::size_t> index = record.tab_index(document);
        if (!index) return false;
        EditorCx cx(record, window, ecx);
        if (*index != record.active_tab) activate_tab(cx, *index);
        return true;
    });
    return shown && *shown;
}

// The notice that the document changed while it was heard, in that document's tab, whose
// Transcribe brings the document into view again first (nothing once its tab is closed).
void show_stale_result(EditorCx& cx, DocumentId document) {
    // Holds a weak handle and the document id, not cx, because the button may be pressed long
    // after this call has returned.
    auto transcribe = [editor = cx.cx.weak_entity(), document](pui::Window& window, pui::App& app) {
        if (show_document(editor, document, window, app))
            window.dispatch_action(vantor::Transcribe{});
    };
    show_toast_about(
        cx, document,
        {std::string(ui::app_texts(AppText::transcribe_stale)),
         ui::ToastAction{std::string(ui::app_texts(AppText::transcribe)), std::move(transcribe)},
         false});
}

// Flattens the segments into one list of words in their spoken order; the segment borders are not
// kept.
document::Transcript transcript_of(const transcribe::SpeechTranscript& heard) {
    document::Transcript transcript{heard.language, {}};
    for (const document::SpeechSegment& segment : heard.segments)
        for (const document::SpeechWord& word : segment.words)
            transcript.words.push_back({word.start, word.end, word.text});
    return transcript;
}

}  // namespace

void await_transcription(EditorCx& cx, pui::OneshotReceiver<TranscriptionOutcome> outcome) {
    // The lambda is no coroutine itself: it moves its captures into await_outcome, so nothing
    // there refers back to the lambda once it is destroyed.
    cx.cx
        .spawn([target = cx.target(), outcome = std::move(outcome)](pui::WeakEntity<Editor>,
                                                                    pui::AsyncApp async) mutable {
            return await_outcome(std::move(async), target, std::move(outcome));
        })
        .detach();
}

void finish_transcription(EditorCx& cx, TranscriptionOutcome outcome) {
    Editor& editor = cx.editor;
    // Without a recorded job there is nothing this outcome could belong to, so it is dropped.
    if (!editor.transcription) return;
    const TranscriptionJob job = std::move(*editor.transcription);
    editor.transcription.reset();
    // Joined before the outcome is looked at, so the thread is collected on every path below,
    // including errors and closed tabs.
    editor.job_threads.join(job.job);
    if (!outcome) {
        report_transcription_error(cx, job.document, job.model, outcome.error());
        return;
    }
    const OpenDocument* tab = editor.find_tab(job.document);
    if (!tab) return;
    // The word times belong to the sequence as it was when the job started. Any later revision, or
    // another active sequence, makes them stale.
    if (tab->revision() != job.revision || tab->project().active != job.sequence) {
        show_stale_result(cx, job.document);
        cx.notify();
        return;
    }
    // The result is applied to the document in view, so its tab is activated first. The index
    // exists, because find_tab has just found the same id.
    if (const auto index = editor.tab_index(job.document); index != editor.active_tab)
        activate_tab(cx, *index);
    // Fetched again after the switch, and checked in case the wanted document did not become the
    // active one.
    tab = editor.active_document();
    if (!tab || tab->document_id != job.document) return;
    const document::Sequence* sequence = nullptr;
    for (const auto& each : *tab->project().timeline.sequences)
        if (each->id == job.sequence) sequence = each.get();
    if (!sequence) return;
    // The frame rate of the transcribed sequence goes in with the segments, as captions are made
    // for that sequence.
    std::vector<document::Caption> captions = interchange::captions_from_words(
        outcome->segments, sequence->video.rate.num, sequence->video.rate.den);
    // Counted before the captions are moved away below, and capped at the largest 32-bit value
    // that the plural text can take.
    const auto count = std::uint32_t(std::min<std::size_t>(captions.size(), UINT32_MAX));
    if (document::edit::apply_transcription_result(
            cx, AppText::step_transcribe,
            {job.document, job.sequence, std::move(captions), transcript_of(*outcome)})) {
        // The old word selection refers to the transcript that has just been replaced.
        editor.transcript_word_selection.reset();
        editor.captions_shown = true;
        editor.workspace = EditorWorkspace::Captions;
        cx.show_toast_about(job.document,
                            ui::app_texts.plural(ui::AppPlurals::captions_written, count));
    }
    cx.notify();
}

void report_transcription_error(EditorCx& cx, DocumentId document, std::string_view model,
                                const TranscriptionError& error) {
    // When this returns true the failure has already been dealt with as a model problem, and no
    // second message is shown.
    if (shell::ml::notify_model_failure(model, cx.app())) return;
    using enum TranscriptionError::Kind;
    switch (error.kind) {
        case NoSoundClips:
            return cx.show_toast_about(document, ui::app_texts(AppText::transcribe_no_sound));
        case SoundUnreadable:
            return cx.show_toast_about(document,
                                       ui::app_texts(AppText::transcribe_sound_unreadable));
        case NoSpeech:
            return cx.show_toast_about(document, ui::app_texts(AppText::transcribe_no_speech));
        case Stopped:
            return cx.show_toast_about(document, ui::app_texts(AppText::transcribe_stopped));
        case Failed:
            return cx.show_toast_about(
                document, ui::fill_placeholders(ui::app_texts(AppText::transcribe_failed),
                                                {{"reason", error.reason}}));
    }
}

// Leaves editor.transcription set, since finish_transcription needs it to join the thread.
void cancel_transcription(EditorCx& cx) {
    if (cx.editor.transcription) cx.editor.jobs->cancel(cx.editor.transcription->job);
    cx.notify();
}

}  // namespace vantor_app::editor
