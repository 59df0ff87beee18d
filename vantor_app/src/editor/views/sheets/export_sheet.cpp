/*
 * Shows the export sheet, collects a preset, a range and a caption setting, and passes them to the
 * editor's export hook. open_export_sheet_view creates the sheet entity from its start values,
 * render draws the controls from the entity's fields, and the control listeners write picks back
 * into those fields. The two export buttons and the callback given to show_sheet all end in
 * confirm, which differs only by its queued flag. No encoding happens here.
 */
#include "vantor_app/editor/views/sheets/export_sheet.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/kit/components/toggles.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/i18n/plural.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/segmented.hpp"
#include "vantor_app/ai/export_choices.hpp"
#include "vantor_app/ai/tool_time.hpp"
#include "vantor_app/editor/views/sheets/frame.hpp"
#include "vantor_app/editor/views/sheets/sheet_handover.hpp"

namespace vantor_app::editor::sheets {

namespace {

namespace pui = platform::ui;
namespace button = ui::components::button;
using ui::AppText;

constexpr float choice_label_width = 200;

// Closes the sheet, then runs the editor's export step with what the sheet shows.
void confirm(const pui::WeakEntity<ExportSheet>& sheet, bool queued, pui::Window& window,
             pui::App& app) {
    // Copies the whole sheet out of its entity, because the values are needed after the update has
    // ended and the sheet has closed. If the entity is already gone, the copy stays empty and
    // nothing is exported.
    std::optional<ExportSheet> now;
    (void)sheet.update(app, [&](ExportSheet& s, pui::Context<ExportSheet>&) { now = s; });
    if (!now) return;
    // The step captures copies of the settings and no handle to the sheet, so it does not depend
    // on the sheet still existing when it runs. A range of 1 means in to out; 0 means the whole
    // sequence.
    confirm_sheet(
        window, app, now->editor,
        [preset = now->preset, range = now->range, burn = now->burn_captions,
         queued](EditorCx& cx) {
            sheet_hooks(cx.app()).export_file(cx, preset, range == 1, burn, queued);
        },
        "export_file");
}

// Two numberings meet here: rows are counted as drawn, while shown holds indices into
// kExportChoices. The usable and chosen values are row numbers. If shown is {0, 2, 5}, picking row
// 1 sets the preset to choice 2.
pui::AnyElement choice_list(const ExportSheet& sheet, const pui::WeakEntity<ExportSheet>& weak,
                            pui::Window& window, pui::App& app, const ui::ThemeColours& colours) {
    const media::ExportEncoders& encoders = export_encoders(app);
    const std::vector<std::size_t> shown = shown_export_choices(ui::advanced_mode_enabled(app));
    std::vector<pui::Div> rows;
    std::vector<std::size_t> usable;
    // Stays empty when the sheet's preset is not among the shown choices, for example one outside
    // the short list with advanced mode off. No row is marked then, but sheet.preset keeps its
    // value.
    std::optional<std::size_t> chosen;
    for (const std::size_t i : shown) {
        const ai::ExportChoice& choice = ai::kExportChoices[i];
        // A choice the available encoders cannot produce is still listed, with a note in place of
        // its description. It gets no click listener and is left out of usable.
        const bool can = ai::export_choice_is_usable(choice, encoders);
        if (choice.id == sheet.preset) chosen = rows.size();
        pui::Div row =
            sheet_choice_row(pui::ElementId("export-" + std::string(choice.id)),
                             std::string(ai::export_preset_label(choice)), choice_label_width,
                             can ? std::string(ai::export_preset_description(choice))
                                 : sheet_text(AppText::not_available_here),
                             choice.id == sheet.preset, can, colours);
        // The row has not been added yet, so rows.size() is the number it is about to get. Pushing
        // the row first would shift the usable entries by one.
        if (can) {
            usable.push_back(rows.size());
            row = std::move(row).on_click(sheet_control_listener<pui::ClickEvent>(
                weak, [id = choice.id](ExportSheet& s, const pui::ClickEvent&) { s.preset = id; }));
        }
        rows.push_back(std::move(row));
    }
    // This listener takes a row number, while a row's own click listener carries the choice's id.
    // It captures shown by copy, because it runs after this function has returned and must map
    // rows as they were drawn.
    return sheet_choice_list(
        window, colours, pui::ElementId("export-choices"), sheet_text(AppText::sequence_made_for),
        std::move(rows), std::move(usable), chosen,
        pui::make_shared_fn<void(std::size_t, pui::Window&, pui::App&)>(
            sheet_control_listener<std::size_t>(weak, [shown](ExportSheet& s, std::size_t row) {
                s.preset = ai::kExportChoices[shown[row]].id;
            })));
}

// Stores only 0 or 1, the two values confirm tells apart.
pui::AnyElement range_control(const ExportSheet& sheet, const pui::WeakEntity<ExportSheet>& weak,
                              pui::Window& window, pui::App& app) {
    return pui::div()
        .flex_row()
        .child(ui::components::segmented::SegmentedControl("export-range")
                   .name(sheet_text(AppText::export_range))
                   .segments({{sheet_text(AppText::export_range_all), {}, {}},
                              {sheet_text(AppText::export_range_in_out), {}, {}}})
                   .selected(sheet.range)
                   .compact()
                   .on_change(sheet_control_listener<std::size_t>(
                       weak, [](ExportSheet& s, std::size_t i) { s.range = i == 1 ? 1 : 0; }))
                   .render(window, app))
        .into_element();
}

pui::AnyElement captions_checkbox(const ExportSheet& sheet,
                                  const pui::WeakEntity<ExportSheet>& weak, pui::Window& window,
                                  pui::App& app) {
    return pui::div()
        .cursor(pui::Cursor::PointingHand)
        .child(platform::kit::Checkbox("export-captions")
                   .label(sheet_text(AppText::export_burn_captions))
                   .checked(sheet.burn_captions)
                   .on_click(sheet_control_listener<bool>(
                       weak, [](ExportSheet& s, bool on) { s.burn_captions = on; }))
                   .render(window, app))
        .into_element();
}

}  // namespace

// The codecs are queried on the first call and kept as an app global, so later renders reuse the
// result. The returned reference points into that global and is valid only while it stays in
// place.
const media::ExportEncoders& export_encoders(pui::App& app) {
    if (!app.has_global<ExportEncodersGlobal>())
        app.set_global(ExportEncodersGlobal{media::available_export_codecs()});
    return app.global<ExportEncodersGlobal>().encoders;
}

std::string export_length_text(base::Time duration) {
    return ai::clock_text(duration);
}

// Returns indices into the full table in ascending order, not positions in the short list, so a
// caller can look up kExportChoices with them directly.
std::vector<std::size_t> shown_export_choices(bool advanced) {
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < ai::kExportChoices.size(); ++i)
        if (advanced || ai::kExportChoices[i].short_list) shown.push_back(i);
    return shown;
}

// An unknown preset name falls back to the first choice. The range and caption wishes count only
// when there is a range or there are captions: a request for the range without one gives 0.
// Without that check a setting could be on while its control is hidden, and the user could not
// turn it off.
ExportSheet ExportSheet::start(pui::WeakEntity<Editor> editor, const ExportSheetStart& start) {
    const ai::ExportChoice* choice = ai::resolve_ai_export_preset(start.choice);
    return {.editor = std::move(editor),
            .duration = start.duration,
            .preset = (choice ? *choice : ai::kExportChoices[0]).id,
            .range = std::uint8_t(start.has_range && start.use_range ? 1 : 0),
            .has_range = start.has_range,
            .burn_captions = start.has_captions && start.burn_captions,
            .has_captions = start.has_captions};
}

pui::AnyElement ExportSheet::render(pui::Window& window, pui::Context<ExportSheet>& cx) {
    pui::App& app = cx;
    const ui::ThemeColours& colours = ui::theme_colours(app);
    // The listeners hold a weak handle, so the controls do not keep the sheet alive after it
    // closes.
    const pui::WeakEntity<ExportSheet> weak = cx.weak_entity();
    pui::Div body = sheet_body()
                        .id("export-sheet")
                        .child(sheet_heading(sheet_text(AppText::export_title)))
                        .child(sheet_description(
                            ui::fill_placeholders(ui::app_texts(AppText::export_duration),
                                                  {{"duration", export_length_text(duration)}}),
                            colours))
                        .child(sheet_group_heading(sheet_text(AppText::sequence_made_for), colours))
                        .child(choice_list(*this, weak, window, app, colours));
    // These controls are left out when they have nothing to act on; start has already set the
    // matching values to 0 and false.
    if (has_range)
        body = std::move(body)
                   .child(sheet_group_heading(sheet_text(AppText::export_range), colours))
                   .child(range_control(*this, weak, window, app));
    if (has_captions) body = std::move(body).child(captions_checkbox(*this, weak, window, app));
    // The buttons run from cancel to queue to export. The last two read the sheet when clicked,
    // not when drawn, so they use the latest picks.
    std::vector<pui::AnyElement> buttons;
    buttons.push_back(sheet_cancel_button(window, app));
    buttons.push_back(
        button::Button("sheet-queue", sheet_text(AppText::add_to_queue))
            .size(button::ButtonSize::Medium)
            .variant(button::ButtonVariant::Secondary)
            .tooltip({.title = sheet_text(AppText::add_to_queue),
                      .description = sheet_text(AppText::add_to_queue_tip),
                      .shortcut = std::nullopt,
                      .also_called = sheet_text(AppText::render_queue)})
            .on_click([weak](pui::Window& w, pui::App& a) { confirm(weak, true, w, a); })
            .render(window, app));
    buttons.push_back(
        button::Button("sheet-ok", sheet_text(AppText::export_ellipsis))
            .size(button::ButtonSize::Medium)
            .variant(button::ButtonVariant::Primary)
            .on_click([weak](pui::Window& w, pui::App& a) { confirm(weak, false, w, a); })
            .render(window, app));
    return std::move(body).child(sheet_button_row(std::move(buttons))).into_element();
}

void open_export_sheet_view(pui::Window& window, pui::App& app, pui::WeakEntity<Editor> editor,
                            const ExportSheetStart& start) {
    // The builder borrows start and moves editor out by reference, so it has to run during this
    // call, and only once.
    auto view = app.new_entity<ExportSheet>(
        [&](pui::Context<ExportSheet>&) { return ExportSheet::start(std::move(editor), start); });
    // The sheet's view owns the entity, while the callback holds a downgraded handle and so does
    // not prolong its life. Confirming this way exports at once instead of adding to the queue.
    show_sheet(
        window, app, SheetKind::Export, sheet_text(AppText::export_title), pui::AnyView(view),
        [sheet = view.downgrade()](pui::Window& w, pui::App& a) { confirm(sheet, false, w, a); });
}

}  // namespace vantor_app::editor::sheets
