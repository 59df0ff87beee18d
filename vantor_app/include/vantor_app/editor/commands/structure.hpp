#pragma once
// Structure added to the project in view: generated clips, tracks and media folders, and a
// track deleted from its header's menu. Each is one undo step; a refusal is a toast. Main
// thread, inside an update of the editor.

#include <cstdint>
#include <string_view>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// A 4-second generated clip at the playhead: an effect clip for the kind "adjustment", else a
// grey colour clip; on the first unlocked video track after the first that is free over its
// span, else on a new video track "V". It alone becomes the selection.
void add_generated_clip(EditorCx& cx, std::string_view kind);
void on_new_matte(EditorCx& cx);
void on_new_adjustment(EditorCx& cx);

// A new empty track "V{n}" or "A{n}" (n: the tracks of the kind there are plus one) at the end
// of its list.
void add_track(EditorCx& cx, bool audio);
void on_add_video_track(EditorCx& cx);
void on_add_audio_track(EditorCx& cx);

// Deletes the track with its clips and transitions, locked or not; "There is nothing to
// change." for the only track of its kind or a track that is gone.
void on_track_delete(EditorCx& cx, std::uint64_t track);

// A new empty media folder "Folder {n}" (n: the folders there are plus one) at the end of the
// list.
void on_new_bin(EditorCx& cx);

}  // namespace vantor_app::editor
