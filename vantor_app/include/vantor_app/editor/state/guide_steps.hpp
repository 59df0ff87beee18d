#pragma once
// The steps of the guided tour of a project made from a start-screen goal: ticking them as
// commands succeed, offering the next one as a hint over the element that performs it, and
// ending the tour. The tour is the EditorGuide global; the hint is shell::GuideHintGlobal, which
// only offer_next_guide_step sets. Main thread, inside an update of the editor.

#include <optional>
#include <string>
#include <string_view>

#include "vantor_app/editor/state/editor_cx.hpp"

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

}  // namespace vantor_app::editor
