/*
 * Supplies the labels and colours of the window control buttons, and the strip by which a title
 * bar is dragged. The label function is kept as an app-wide value and called each time the labels
 * are asked for, so its answer may differ between calls.
 */
#include "platform/kit/window_chrome.hpp"

#include "platform/kit/theme.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

namespace {

struct LabelSource {
    ui::Fn<WindowControlLabels()> labels;
};

}  // namespace

void set_window_control_labels(ui::App& app, ui::Fn<WindowControlLabels()> labels) {
    app.set_global(LabelSource{std::move(labels)});
    app.refresh_windows();
}

WindowControlLabels window_control_labels(ui::App& app) {
    const LabelSource* source = app.try_global<LabelSource>();
    // Default labels stand in both when no function was ever set and when an empty one was, since
    // calling an empty function would fail.
    return source && source->labels ? source->labels() : WindowControlLabels{};
}

ui::WindowControlsLook window_controls_look(ui::App& app) {
    const Theme& t = Theme::global(app);
    const WindowControlLabels labels = window_control_labels(app);
    return {t.colour(ThemeKey::Foreground), t.colour(ThemeKey::SecondaryHoverBackground),
            t.colour(ThemeKey::SecondaryActiveBackground), labels.minimize, labels.maximize, labels.restore,
            labels.close};
}

ui::AnyElement title_bar_drag_area(ui::Window& window) {
    if (!window.is_frameless() || window.is_fullscreen()) return ui::div().absolute();  // takes no room
    return ui::div()
        .id("kit-title-bar-drag")
        .absolute()
        .left(ui::px(0))
        .top(ui::px(0))
        .w_full()
        .h(ui::px(title_bar_height))
        .occlude()
        .on_mouse_down(ui::MouseButton::left(), [](const ui::MouseDownEvent& e, ui::Window& w, ui::App&) {
            w.prevent_default();
            w.stop_propagation();
            // Tests for exactly two, so a third quick press, counted as 3, starts a move.
            if (e.click_count == 2) {
                w.perform_title_bar_double_click();
            } else {
                w.start_system_move();
            }
        });
}

}  // namespace platform::kit
