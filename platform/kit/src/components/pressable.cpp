#include "components/pressable.hpp"

#include "platform/kit/theme.hpp"

namespace platform::kit::detail {

ui::BoxShadow focus_ring(ui::App& app) { return {Theme::global(app).colour(ThemeKey::Ring), {}, 0, 2}; }

ui::Div pressable(const ui::ElementId& id, ui::Div box, ui::Window& window, ui::App& app, bool disabled,
                  PressHandler handler) {
    box = std::move(box).id(id);
    if (disabled) return std::move(box).opacity(0.4f);
    const ui::FocusHandle focus = window.keyed_focus_handle(id.to_string() + "-focus").tab_stop(true);
    const ui::BoxShadow ring = focus_ring(app);
    box = std::move(box)
              .cursor(ui::Cursor::PointingHand)
              .track_focus(focus)
              .focus_visible([ring](ui::Style s) {
                  s.shadows.push_back(ring);
                  return s;
              });
    if (!handler) return box;
    return std::move(box)
        .on_click([handler](const ui::ClickEvent& e, ui::Window& w, ui::App& a) { (*handler)(e, w, a); })
        .on_key_down([handler](const ui::KeyDownEvent& e, ui::Window& w, ui::App& a) {
            const ui::Keystroke& k = e.keystroke;
            if (k.modifiers != ui::Modifiers{} || (k.key != "enter" && k.key != "space")) return;
            ui::ClickEvent click;
            click.origin = ui::ClickEvent::Origin::Keyboard;
            w.stop_propagation();
            (*handler)(click, w, a);
        });
}

}  // namespace platform::kit::detail
