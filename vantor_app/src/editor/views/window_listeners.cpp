/*
 * Wraps a menu so that a mouse press outside it closes it. A canvas laid over the menu receives
 * the bounds and registers a window mouse listener that tests each press against them.
 */
#include "vantor_app/editor/views/window_listeners.hpp"

#include "platform/kit/dialogs/prompt.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/view_switches.hpp"

namespace vantor_app::editor {

namespace pui = platform::ui;

// Half-open on both axes: origin 10 with width 20 contains 10 but not 30.
bool inside_bounds(pui::Bounds bounds, pui::Point point) {
    return bounds.origin.x <= point.x && point.x < bounds.origin.x + bounds.size.width &&
           bounds.origin.y <= point.y && point.y < bounds.origin.y + bounds.size.height;
}

pui::AnyElement close_menu_on_click_outside(pui::AnyElement menu, pui::WeakEntity<Editor> editor) {
    auto listen = [editor = std::move(editor)](pui::Bounds bounds, bool, pui::Window& window,
                                               pui::App&) {
        window.on_mouse_event<pui::MouseDownEvent>([editor, bounds](const pui::MouseDownEvent&,
                                                                    pui::Phase phase,
                                                                    pui::Window& w, pui::App& app) {
            // Acting in the capture phase alone keeps one press from being handled twice. While a
            // prompt is up, presses leave the menu open.
            if (phase != pui::Phase::Capture || platform::kit::has_prompt(w, app)) return;
            if (inside_bounds(bounds, w.mouse_position())) return;
            (void)editor.update(app, [&](Editor& record, pui::Context<Editor>& cx) {
                // A pending drag also keeps the menu open.
                if (record.pending_drag) return;
                EditorCx ecx(record, w, cx);
                on_close_menu(ecx);
            });
        });
    };
    // The wrapper is positioned so that the absolute, full-size canvas takes its extent from the
    // box that holds the menu.
    return pui::div()
        .relative_position()
        .child(std::move(menu))
        .child(pui::canvas([](pui::Bounds, pui::Window&, pui::App&) {}, std::move(listen))
                   .absolute()
                   .top(pui::px(0))
                   .left(pui::px(0))
                   .size_full())
        .into_element();
}

}  // namespace vantor_app::editor
