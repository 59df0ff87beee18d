#pragma once
// The small bodies that panel controls run on the editor through their actions: the media
// panel's bins, the marker list, the source-patch tags and the captions switches. Those that
// change the editor draw it again. Main thread, inside an update of the editor.

#include <cstdint>

#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// The media panel lists every media item of the tab in view.
void on_media_bin_all(EditorCx& cx);
// The media panel lists the bin's media.
void on_media_bin_pick(EditorCx& cx, std::uint64_t bin);

// A marker row: the playhead seeks to the marker (a running playback goes on from there, sound
// and all), which then becomes the whole selection unless it already is (a view revision only for a changed selection).
void on_marker_row_pick(EditorCx& cx, std::uint64_t marker);

// A track header's source-patch tag: the track becomes the picture target (a video track) or
// the sound target (an audio track) of the tab in view.
void on_source_patch_pick(EditorCx& cx, std::uint64_t track);

// The captions row's eye flips the captions over the picture; the captions panel's switch sets
// them. Either asks the monitor for a new frame.
void on_captions_track_toggle(EditorCx& cx);
void on_captions_visible_set(EditorCx& cx, bool visible);

}  // namespace vantor_app::editor
