#pragma once
// The Play made ready while the playhead rests: while playback is stopped and the sound output
// is open, the sound of what plays from the playhead of the monitor in view is built in the
// background with its clip streams rendered ahead there and its first block mixed, so that a
// Play there installs it and sounds at once. It is kept for that start alone (the engine frame,
// the monitor and the sound's key, which moves with every edit): a seek, an edit or a stop
// elsewhere has it built again, and a Play anywhere else never hears it. Main thread only.

#include <optional>

#include "base/time.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/monitor/playback_state.hpp"

namespace vantor_app::editor::monitor {

// Where a Play from `position` of the source monitor (`plays_source`) or of the sequence in
// view starts at the engine's rate; none without the output or without a tab and sequence in
// view.
std::optional<PlayStart> play_start(const Editor& editor, base::Time position, bool plays_source);

// The editor's tick step: while stopped, with the output open and no sound load or preparation
// under way, starts the build of the Play from the playhead of the monitor in view unless that
// one is prepared already (or failed there); what was prepared for elsewhere goes.
void prepare_play_at_rest(EditorCx& cx);

// For a Play at normal speed from `start`: installs and starts the sound prepared for there, or
// leaves the Play to the preparation under way for there, which starts it once built; false,
// with whatever was prepared dropped, when there is neither (or its build failed).
bool start_prepared_play(EditorCx& cx, const PlayStart& start);

}  // namespace vantor_app::editor::monitor
