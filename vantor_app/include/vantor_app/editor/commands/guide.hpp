#pragma once
// The guided tour of a project made from a start-screen goal: ticking its steps as commands
// succeed, offering the next step as a hint over the element that performs it, ending it, and
// the set-ups that the learn topics run on the editor. The tour is the EditorGuide global; the
// hint is shell::GuideHintGlobal, which only offer_next_guide_step sets. Main thread, inside an
// update of the editor.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/fn.hpp"
#include "vantor_app/editor/commands/guide_preparation.hpp"
#include "vantor_app/editor/editor_cx.hpp"

namespace vantor_app::editor {

// Ticks the step in the running tour when it is the tour of the tab in view's goal and the step
// is not done yet; the windows draw again only then, and the next step is offered. Otherwise
// nothing: completing a step never fails a command.
void complete_guide_step(EditorCx& cx, std::string_view step);

// The running tour's key ("vantor-" followed by the goal's id), or none.
std::optional<std::string> current_guide_key(platform::ui::App& app);

// Ends the running tour and takes its hint away.
void end_guide(EditorCx& cx);

// The hint for the tour's first step not done, pointing at the element that performs it,
// while the applied preferences show guides; otherwise, or with every step done or no tour,
// the hint goes.
void offer_next_guide_step(EditorCx& cx);

// The id of the element that performs the step ("split" is the palette's "split-here"); none
// for an unknown step.
std::optional<std::string_view> guide_step_target(std::string_view step);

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
