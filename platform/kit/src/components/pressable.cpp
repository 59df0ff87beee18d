/*
 * Turns a plain div into a control: a disabled one returns early, dimmed and without its click
 * handler, while an enabled one gets focus handling and then the click.
 */
#include "components/pressable.hpp"

#include "platform/kit/theme.hpp"

namespace platform::kit::detail {

ui::BoxShadow focus_ring(ui::App& app) {
    return {Theme::global(app).colour(ThemeKey::Ring), {}, 0, 2};
}

ui::Div pressable(const ui::ElementId& id, ui::Div box, ui::Window& window, ui::App& app,
                  bool disabled, ui::Listener<ui::ClickEvent> on_click) {
    box = std::move(box).id(id);
    if (disabled) return std::move(box).opacity(0.4f).accessible_disabled();
    // Keyed by the id's text, so "save" finds its handle under "save-focus" at each draw.
    const ui::FocusHandle focus =
        window.keyed_focus_handle(id.to_string() + "-focus").tab_stop(true);
    const ui::BoxShadow ring = focus_ring(app);
    box = std::move(box)
              .cursor(ui::Cursor::PointingHand)
              .track_focus(focus)
              .focus_visible([ring](ui::Style s) {
                  // Appended, so the box's own shadows remain.
                  s.shadows.push_back(ring);
                  return s;
              });
    if (!on_click) return box;
    // Enter or Space on the focused box clicks it too (a keyboard click).
    return std::move(box).on_click(std::move(on_click));
}

}  // namespace platform::kit::detail
