/*
 * Carries out picks in the media bins, marker rows, track targets and captions switches. The
 * handlers change view state on the active tab or the editor and then notify the context, and they
 * do nothing where the tab or sequence they need is absent.
 */
#include "vantor_app/editor/commands/listener_bodies.hpp"

#include "vantor_app/editor/commands/navigation.hpp"
#include "vantor_app/editor/state/command_frame.hpp"

namespace vantor_app::editor {

namespace {

// An empty bin means that no single bin is open, which is how on_media_bin_all goes back to the
// full list.
void show_bin(EditorCx& cx, std::optional<std::uint64_t> bin) {
    OpenDocument* tab = cx.editor.active_document();
    if (!tab) return;
    tab->open_bin = bin;
    cx.notify();
}

void show_captions(EditorCx& cx, bool shown) {
    cx.editor.captions_shown = shown;
    cx.notify();
}

}  // namespace

void on_media_bin_all(EditorCx& cx) {
    show_bin(cx, std::nullopt);
}

void on_media_bin_pick(EditorCx& cx, std::uint64_t bin) {
    show_bin(cx, bin);
}

void on_marker_row_pick(EditorCx& cx, std::uint64_t marker) {
    const document::Project* project = active_project(cx.editor);
    const document::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    if (!sequence) return;
    for (const auto& m : *sequence->markers) {
        // An id that is not in the active sequence runs the loop to its end and leaves playhead
        // and selection alone.
        if (m->id != marker) continue;
        seek(cx, m->time);
        set_selection(cx, {std::nullopt, marker, {}});
        return;
    }
}

void on_source_patch_pick(EditorCx& cx, std::uint64_t track) {
    OpenDocument* tab = cx.editor.active_document();
    const document::Sequence* sequence = tab ? active_sequence(tab->project()) : nullptr;
    if (!sequence) return;
    // The list that holds the id decides which target changes: picking a video track leaves the
    // audio target as it was, and an id found in neither list changes neither.
    for (const auto& t : *sequence->video_tracks)
        if (t->id == track) tab->target_video_track = track;
    for (const auto& t : *sequence->audio_tracks)
        if (t->id == track) tab->target_audio_track = track;
    cx.notify();
}

void on_captions_track_toggle(EditorCx& cx) {
    show_captions(cx, !cx.editor.captions_shown);
}

void on_captions_visible_set(EditorCx& cx, bool visible) {
    show_captions(cx, visible);
}

}  // namespace vantor_app::editor
