#pragma once
// The end of a speech transcription: its one outcome awaited on the main thread, then the
// captions and transcript written into the tab and sequence it listened to, or the failure
// told; and the speech panel's cancel.

#include <string_view>

#include "platform/ui/channel.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/transcribe/transcription_job.hpp"

namespace vantor_app::editor {

// Waits for the job's outcome; a sender gone without one is the failure "the job ended
// without a result". Then finish_transcription on the editor in its window.
void await_transcription(EditorCx& cx,
                         platform::ui::OneshotReceiver<transcribe::TranscriptionOutcome> outcome);

// Takes the editor's job record out and joins its thread (without a record, the outcome is
// dropped). A failure is told by report_transcription_error. A closed tab drops the transcript
// silently; a tab edited or turned to another sequence since the start gets "The video changed
// while listening, …" with a "Transcribe" action and keeps its captions. Otherwise the tab
// comes into view and its sequence gets the captions and transcript as "Transcribe"; a
// committed step clears the word selection, shows captions, turns to the Captions workspace
// and tells "{n} captions written".
void finish_transcription(EditorCx& cx, transcribe::TranscriptionOutcome outcome);

// A stored failure of the speech model, when there is one; otherwise the error's message, a
// toast about the document listened to.
void report_transcription_error(EditorCx& cx, DocumentId document, std::string_view model,
                                const transcribe::TranscriptionError& error);

// Asks the running job to stop; the record stays until its outcome comes. Draws again.
void cancel_transcription(EditorCx& cx);

}  // namespace vantor_app::editor
