/*
 * Starts a transcription of the active sequence, or first asks to download the speech model and
 * carries on once it is installed. The work runs on a job thread over data gathered beforehand,
 * and its outcome comes back through a one-shot channel whose receiver goes to result_ends.
 * editor.transcription marks the run in progress: on_transcribe does nothing while it is set, and
 * start_transcription sets it before the thread starts.
 */
#include "vantor_app/editor/commands/transcribe_commands.hpp"

#include <memory>
#include <utility>

#include "ml/models/model_use.hpp"
#include "platform/ui/async_app.hpp"
#include "platform/ui/channel.hpp"
#include "shell/ml/models.hpp"
#include "shell/preferences.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/result_ends.hpp"
#include "vantor_app/transcribe/speech_choices.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using transcribe::TranscriptionOutcome;

// A TranscribeServices global, when set, replaces the installed check, the download prompt and the
// job together. It is looked up anew for each use, so the job may come from a different set than
// the check did.
TranscribeServices services(pui::App& app) {
    if (const auto* set = app.try_global<TranscribeServices>()) return *set;
    return TranscribeServices::program();
}

}  // namespace

TranscribeServices TranscribeServices::program() {
    return {
        [](std::string_view model) { return ml::models::is_model_installed(model); },
        [](std::string_view model, pui::Window& window, pui::App& app,
           std::function<void(bool)> done) {
            shell::ml::ask_to_download_model(model, window, app, std::move(done));
        },
        [](transcribe::TranscriptionInput input) {
            transcribe::run_transcription_job(std::move(input));
        },
    };
}

void on_transcribe(EditorCx& cx) {
    if (cx.editor.transcription) return;
    const document::Project* project = active_project(cx.editor);
    if (!project || !active_sequence(*project)) return;
    const shell::Preferences preferences = shell::Preferences::global_or_default(cx.app());
    // Kept as an owned string because the download callback holds a copy of it after this function
    // has returned.
    std::string model(transcribe::speech_model_for_quality(preferences.speech_quality));
    const TranscribeServices with = services(cx.app());
    if (with.installed(model)) {
        start_transcription(cx, std::move(model));
        cx.notify();
        return;
    }
    // The waiter starts the model it waited for, whatever the accuracy says by then.
    with.ask_to_download(
        model, cx.window, cx.app(),
        [async = cx.app().to_async(), target = cx.target(), model](bool installed) {
            if (!installed) return;
            (void)async.update([&](pui::App& app) {
                defer_to_editor_window(
                    app, target,
                    [model](EditorCx& ecx) {
                        // The download can outlast the state it began in, so the check made on
                        // entry is repeated here. start_transcription also looks up the active
                        // document afresh and returns without effect if there is no sequence.
                        if (!ecx.editor.transcription) start_transcription(ecx, model);
                    },
                    "continue_transcribe_job");
            });
        });
    cx.notify();
}

// A given model wins over the one the speech quality preference selects; the language is read from
// the preferences at this moment in both cases.
void start_transcription(EditorCx& cx, std::optional<std::string> model) {
    OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence) return;
    const shell::Preferences preferences = shell::Preferences::global_or_default(cx.app());
    if (!model)
        model = std::string(transcribe::speech_model_for_quality(preferences.speech_quality));
    const std::optional<std::string_view> language =
        transcribe::speech_language_for_index(preferences.speech_language);

    const std::string label(ui::app_texts(ui::AppText::transcribe));
    std::shared_ptr<document::jobs::Job> job = cx.editor.jobs->add(label);
    auto [sender, receiver] = pui::oneshot<TranscriptionOutcome>();
    // The project goes in as a clone behind a shared pointer to const, so later edits in the tab
    // do not change the project the job was given.
    transcribe::TranscriptionInput input{
        *sequence,
        std::make_shared<const document::Project>(document::clone_project(tab->project())),
        tab->media_cache,
        *model,
        shell::ml::models_settings(cx.app()),
        language ? std::optional<std::string>(*language) : std::nullopt,
        nullptr,
        job,
        *cx.editor.job_sender,
        std::move(sender)};
    // Keeps the revision, sequence and document the job started from, so its outcome can be
    // matched to them after an edit or a change of tab.
    cx.editor.transcription =
        TranscriptionJob{job->id(), *model, tab->revision(), sequence->id, tab->document_id, 0};
    (void)cx.editor.job_threads.start(
        job, label, [run = services(cx.app()).run, input = std::move(input)]() mutable {
            run(std::move(input));
        });
    result_ends(cx.app()).await_transcription(cx, std::move(receiver));
    cx.notify();
}

}  // namespace vantor_app::editor
