#pragma once
// Transcribe: the speech of the sequence in view turned into words and captions with the local
// speech model that the accuracy preference names, on a job thread named "job: Transcribe".
// A missing model is offered for download once; its download starts the transcription. Main
// thread, inside an update of the editor.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/app.hpp"
#include "platform/ui/window.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/transcribe/transcription_job.hpp"

namespace vantor_app::editor {

// What the command asks of the models layer and runs as the job; the program's own unless an
// application global replaces them (tests).
struct TranscribeServices {
    // Whether the model is there.
    std::function<bool(std::string_view model)> installed;
    // shell::ml::ask_to_download_model: asks once, keeps the waiter, calls back inside an update
    // of the window when the model got installed or not; nothing for a model this computer
    // cannot have.
    std::function<void(std::string_view model, platform::ui::Window& window, platform::ui::App& app,
                       std::function<void(bool installed)> done)>
        ask_to_download;
    // The job thread's body.
    std::function<void(transcribe::TranscriptionInput input)> run;

    static TranscribeServices program();
};

// Nothing while a transcription runs or without a sequence in view. An installed model starts
// at once; otherwise the download is asked for, and its end starts the transcription with the
// model it waited for.
void on_transcribe(EditorCx& cx);

// Starts the job on the sequence in view with `model` (the accuracy preference's when none):
// copies of the sequence and project, the media cache, the language preference, the models'
// GPU setting; the record in Editor::transcription; the outcome awaited. A thread that cannot
// start ends as "the job ended without a result".
void start_transcription(EditorCx& cx, std::optional<std::string> model = std::nullopt);

}  // namespace vantor_app::editor
