#pragma once
// The set-ups that the learn topics run on the editor before their tour; the tour's steps are
// guide_steps.hpp's. Main thread, inside an update of the editor.

#include <cstdint>

#include "platform/ui/fn.hpp"
#include "vantor_app/editor/commands/guide_preparation.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Selects the first clip of the sequence in view, video tracks in order and each track's clips
// in order, whose source is a media item of the project that passes the test (its width and
// height in pixels); the selection stays when none does, or without a sequence in view.
void select_first_media_clip(
    EditorCx& cx, const platform::ui::Fn<bool(std::uint32_t width, std::uint32_t height)>& test);

void prepare_for_guide(EditorCx& cx, GuidePreparation preparation);

void prepare_edit_workspace(EditorCx& cx);
void prepare_audio_workspace(EditorCx& cx);
// The Edit workspace with the left panel's Titles tab.
void prepare_titles_panel(EditorCx& cx);
// The Edit workspace with the left panel's Effects tab.
void prepare_effects_panel(EditorCx& cx);
// The first media clip selected, the Colour workspace, and the "colour" step ticked.
void prepare_colour_lesson(EditorCx& cx);
// The Captions workspace and the "captions" step ticked.
void prepare_captions_lesson(EditorCx& cx);
// The Edit workspace, the first media clip selected and the inspector's Clip tab.
void prepare_speed_lesson(EditorCx& cx);
// The same with the first clip whose media is landscape.
void prepare_framing_lesson(EditorCx& cx);

}  // namespace vantor_app::editor
