#pragma once
// The Captions workspace's inspector: speech to text (language, accuracy, and Transcribe or
// the running job's progress), the transcript's words with their cut and caption buttons, the
// caption look, the caption buttons and the caption rows with their inline editor. Built on
// every frame from the tab in view, the preferences and the model store; the word list's
// decoded words and scroll position are kept in Editor::transcript_view.

#include <cstdint>

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

// Empty without a tab in view or without its active sequence.
platform::ui::AnyElement render_speech_panel(EditorCx& cx);

// Stores the accuracy in the speech_quality preference (saved later); no undo step.
void on_pref_speech_accuracy_pick(platform::ui::App& app, std::uint8_t position);

}  // namespace vantor_app::editor::panels
