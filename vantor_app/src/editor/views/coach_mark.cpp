#include "vantor_app/editor/views/coach_mark.hpp"

#include <vector>

namespace vantor_app::editor {

namespace pui = platform::ui;
namespace tour = ui::components::tour;

void start_tour(EditorCx& cx, CoachMark mark) {
    if (mark.prepare) mark.prepare(cx);
    // The tour takes the focus; the editing area's request of a tab just put in view would
    // take it back at the next render.
    cx.editor.focus_request = false;
    cx.notify();
    auto [title, body] = mark.texts(ui::ui_language());
    std::vector<tour::TourStep> steps{{std::move(mark.anchor), std::move(title), std::move(body)}};
    cx.app().update(cx.editor.tour, [&](tour::Tour& t, pui::Context<tour::Tour>& tcx) {
        t.start(std::move(steps), cx.window, tcx);
    });
}

}  // namespace vantor_app::editor
