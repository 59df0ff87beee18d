#pragma once
// Starting a coach mark in the editor: a guide prepares the editor, then the editor's tour
// points at one element with a title and a text in the interface language of that moment.

#include <string>
#include <utility>

#include "platform/ui/fn.hpp"
#include "ui/i18n/language.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

struct CoachMark {
    // Run on the editor before the mark shows.
    platform::ui::Fn<void(EditorCx&)> prepare;
    // The step's title and text in a language.
    platform::ui::Fn<std::pair<std::string, std::string>(ui::UiLanguage)> texts;
    // The tour anchor of the element pointed at.
    std::string anchor;
};

// Prepares, draws the editor again and starts its tour with the one step, which keeps the focus
// (a pending focus request of the editing area is dropped); the texts are taken once, so a
// later change of language leaves the open mark as it is.
void start_tour(EditorCx& cx, CoachMark mark);

}  // namespace vantor_app::editor
