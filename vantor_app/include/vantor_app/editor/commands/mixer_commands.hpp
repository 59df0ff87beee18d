#pragma once
// The audio mixer's edits of one track of the sequence in view (video tracks looked through
// first): role, volume, pan, music under speech and its amount, and the five sound presets.
// Each commits one step; a track that is gone gives "There is nothing to change.".

#include <cstddef>
#include <cstdint>

#include "base/json_value.hpp"
#include "document/track.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/track_sound.hpp"

namespace vantor_app::editor {

// The preset toggled in the stored array: its first entry of the preset's tag removed (the key
// removed with the last entry), or, below 8 entries, the preset's effect appended; every other
// entry stays as stored.
void toggle_preset_in_extras(base::JsonObject& extras, std::size_t preset);

// "Track kind": the role; music gets "duck_db" 12 unless it holds a finite amount above 0.
void on_track_role_pick(EditorCx& cx, std::uint64_t track, document::TrackRole role);
// "Track volume", keeping the selection.
void update_editor_track_volume(EditorCx& cx, std::uint64_t track, double db);
// "Track volume" (the pan shares the volume's label), keeping the selection.
void update_editor_track_pan(EditorCx& cx, std::uint64_t track, double pan);
// "Music under speech": on stores 12, off removes the key; completes the guide step "music".
void on_track_duck_toggle(EditorCx& cx, std::uint64_t track, bool on);
// "Music under speech", keeping the selection; a value that is not finite is stored as null.
void update_editor_duck_amount(EditorCx& cx, std::uint64_t track, double db);
// "Track sound effects".
void on_track_sound_preset_toggle(EditorCx& cx, std::uint64_t track, std::size_t preset);

}  // namespace vantor_app::editor
