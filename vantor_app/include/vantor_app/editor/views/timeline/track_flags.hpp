#pragma once
// Hiding or muting, soloing and locking a track of the active sequence as one undo step each.

#include <cstdint>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Muted hides a video track and silences an audio track.
enum class TrackFlag : std::uint8_t { Muted = 0, Solo = 1, Locked = 2 };

// Inverts the flag of the track (video tracks searched first) and commits it under "Show or
// hide track", "Solo" or "Lock or unlock track". Without an active document nothing happens; a
// track the active sequence does not hold, or a refused commit, is reported as a refused edit.
void toggle_track_flag(EditorCx& cx, std::uint64_t track, TrackFlag flag);

}  // namespace vantor_app::editor
