/*
 * Edits a clip speed as a percentage with three switches: reverse, keep pitch and ripple. The
 * preset segments and the slider both write values.percent, and each render derives the selected
 * segment from that number, so the two controls cannot disagree. Nothing reaches the editor until
 * apply, called by the sheet's button or the dialog's OK, copies the values out and passes them to
 * the speed_ok hook.
 */
#include "vantor_app/editor/views/sheets/speed_sheet.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "platform/kit/components/toggles.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/segmented.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/views/sheets/frame.hpp"
#include "vantor_app/editor/views/sheets/sheet_handover.hpp"

namespace vantor_app::editor::sheets {

namespace {

namespace pui = platform::ui;
using ui::AppText;

// The cast cuts off a fraction, so 50.0 reads 50% and 12.5 would read 12%.
std::string preset_label(double percent) {
    return std::to_string(int(percent)) + "%";
}

// The member pointer names the flag to write, so one builder serves the three switches. checked
// and field have to refer to the same flag, or a click would change one and show another.
pui::AnyElement checkbox(const pui::WeakEntity<SpeedSheet>& sheet, const char* id, AppText label,
                         bool checked, bool SpeedSheetResult::*field, pui::Window& window,
                         pui::App& app) {
    return pui::div()
        .cursor(pui::Cursor::PointingHand)
        .child(platform::kit::Checkbox(id)
                   .label(sheet_text(label))
                   .checked(checked)
                   .on_click(sheet_control_listener<bool>(
                       sheet, [field](SpeedSheet& s, bool on) { s.values.*field = on; }))
                   .render(window, app))
        .into_element();
}

// Closes the sheet and runs the speed step with its values.
void apply(const pui::WeakEntity<SpeedSheet>& sheet, pui::Window& window, pui::App& app) {
    // The whole sheet is copied while it is reachable, because the step needs both the editor
    // handle and the values once the sheet has closed.
    std::optional<SpeedSheet> now;
    (void)sheet.update(app, [&](SpeedSheet& s, pui::Context<SpeedSheet>&) { now = s; });
    // Empty when the sheet is already gone, in which case no step runs.
    if (!now) return;
    confirm_sheet(
        window, app, now->editor,
        [values = now->values](EditorCx& cx) { sheet_hooks(cx.app()).speed_ok(cx, values); },
        "run_editor_continuation_speed_sheet_ok");
}

}  // namespace

// Compares with a small tolerance because percent is a double: 99.995 is 0.005 from 100 and counts
// as that preset, while 99.5 is 0.5 away and does not. The first match wins.
std::optional<std::size_t> speed_preset_index(double percent) {
    for (std::size_t i = 0; i < speed_presets.size(); ++i)
        if (std::abs(speed_presets[i] - percent) < 0.01) return i;
    return std::nullopt;
}

pui::AnyElement SpeedSheet::render(pui::Window& window, pui::Context<SpeedSheet>& cx) {
    pui::App& app = cx;
    const ui::ThemeColours& colours = ui::theme_colours(app);
    const pui::WeakEntity<SpeedSheet> sheet = cx.weak_entity();
    std::vector<ui::components::segmented::Segment> segments;
    // Segments follow the order of speed_presets, which lets on_change use the segment index to
    // look up the percentage.
    for (const double preset : speed_presets) segments.push_back({preset_label(preset), {}, {}});
    // An index past the segments selects none.
    const std::size_t selected = speed_preset_index(values.percent).value_or(speed_presets.size());
    auto presets =
        ui::components::segmented::SegmentedControl("speed-presets")
            .name(sheet_text(AppText::speed))
            .segments(std::move(segments))
            .selected(selected)
            .compact()
            .full_width()
            .on_change(sheet_control_listener<std::size_t>(sheet,
                                                           [](SpeedSheet& s, std::size_t i) {
                                                               // An index outside the presets leaves the percentage
                                                               // as it was.
                                                               if (i < speed_presets.size())
                                                                   s.values.percent =
                                                                       speed_presets[i];
                                                           }))
            .render(window, app);
    // Covers the speeds between the presets in whole steps from 5 to 2000. Dragging from 100 to
    // 101 moves percent out of the preset's tolerance, so the next render selects no segment.
    auto slider = ui::components::slider::Slider("speed-percent", sheet_text(AppText::speed))
                      .unit("%")
                      .value(values.percent)
                      .range(5, 2000)
                      .default_value(100)
                      .step(1)
                      .decimals(0)
                      .track_kind(ui::components::slider::TrackKind::Plain)
                      .on_change(sheet_control_listener<double>(
                          sheet, [](SpeedSheet& s, double value) { s.values.percent = value; }))
                      .render(window, app);
    auto ok = ui::components::button::Button("sheet-ok", sheet_text(AppText::apply))
                  .size(ui::components::button::ButtonSize::Medium)
                  .variant(ui::components::button::ButtonVariant::Primary)
                  .on_click([sheet](pui::Window& w, pui::App& a) { apply(sheet, w, a); })
                  .render(window, app);
    std::vector<pui::AnyElement> buttons;
    // Cancel goes in first because the row keeps the vector's order, which leaves Apply at the
    // outer end.
    buttons.push_back(sheet_cancel_button(window, app));
    buttons.push_back(std::move(ok));
    return sheet_body()
        .id("speed-sheet")
        .child(sheet_heading(sheet_text(AppText::speed_ellipsis)))
        .child(sheet_description(sheet_text(AppText::speed_tip), colours))
        .child(std::move(presets))
        .child(std::move(slider))
        .child(checkbox(sheet, "speed-reverse", AppText::speed_reverse, values.reverse,
                        &SpeedSheetResult::reverse, window, app))
        .child(checkbox(sheet, "speed-pitch", AppText::speed_keep_pitch, values.keep_pitch,
                        &SpeedSheetResult::keep_pitch, window, app))
        .child(checkbox(sheet, "speed-ripple", AppText::speed_ripple, values.ripple,
                        &SpeedSheetResult::ripple, window, app))
        .child(sheet_button_row(std::move(buttons)))
        .into_element();
}

// The view gets its own copy of the start values, so cancelling needs no undo: the copy is dropped
// with the sheet.
void open_speed_sheet_view(pui::Window& window, pui::App& app, pui::WeakEntity<Editor> editor,
                           SpeedSheetResult start) {
    auto view = app.new_entity<SpeedSheet>([&](pui::Context<SpeedSheet>&) {
        return SpeedSheet{std::move(editor), start};
    });
    // The handler holds the view weakly, so the dialog's callback does not keep it alive and apply
    // can tell when it is gone.
    show_sheet(window, app, SheetKind::Speed, sheet_text(AppText::speed_ellipsis),
               pui::AnyView(view),
               [sheet = view.downgrade()](pui::Window& w, pui::App& a) { apply(sheet, w, a); });
}

}  // namespace vantor_app::editor::sheets
