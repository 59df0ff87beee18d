#pragma once
// The one rule for "the selected clip" of the inspector pages and the clip commands: the first
// identifier of the selection, looked up in the sequence in view of the tab in view.

#include <optional>

#include "base/time.hpp"
#include "document/clip.hpp"
#include "document/shared.hpp"
#include "vantor_app/editor/state/editor.hpp"

namespace vantor_app::editor::panels {

struct SelectedClip {
    // The clip as the current step holds it, with its start in sequence time; shared and never
    // changed, so a holder sees it as it was when it was taken.
    document::Shared<document::Clip> clip;
    // Found among the audio tracks (the video tracks are looked through first).
    bool on_audio_track = false;
    // The playhead minus the clip's start, held within 0 .. the clip's duration, exactly.
    base::Time time_in_clip;
};

// None without a tab in view, without a sequence of the project's active id, with no clip
// selected, or when the first selected identifier names no clip of that sequence (the later
// identifiers are not consulted).
std::optional<SelectedClip> selected_clip(const Editor& editor);

}  // namespace vantor_app::editor::panels
