/*
 * Lets the user name a sequence and choose its size and frame rate, for a new project, a new
 * sequence or the settings of the active one. sequence_sheet_start works out the first values,
 * open_sequence_sheet_view puts them in a view, and the controls then write the preset and rate
 * indices back to it. The Enter key, the sheet's own button and the dialog's OK all end in
 * confirm, which takes a result from the view and passes it to the sequence_ok hook.
 */
#include "vantor_app/editor/views/sheets/sequence_sheet.hpp"

#include <algorithm>
#include <vector>

#include "base/timecode.hpp"
#include "base/utf8.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/segmented.hpp"
#include "vantor_app/editor/state/new_project.hpp"
#include "vantor_app/editor/views/sheets/frame.hpp"
#include "vantor_app/editor/views/sheets/sheet_handover.hpp"

namespace vantor_app::editor::sheets {

namespace {

namespace pui = platform::ui;
using ui::AppText;

// Fixed, so that the summaries beside the labels start at the same x in each row.
constexpr float preset_label_width = 180;

// Closes the sheet and runs the sequence step with the values it shows now: the name input
// draws itself, so its text is read here, not kept from the last render.
void confirm(const pui::WeakEntity<SequenceSheet>& sheet, pui::Window& window, pui::App& app) {
    // Filled inside update, so it stays empty when the sheet no longer exists. Editor handle and
    // result are copied out here because the step must not depend on the sheet once it has closed.
    std::optional<std::pair<pui::WeakEntity<Editor>, SequenceSheetResult>> now;
    (void)sheet.update(app, [&](SequenceSheet& s, pui::Context<SequenceSheet>& cx) {
        now.emplace(s.editor, s.result(cx));
    });
    // A second confirm after the sheet has gone ends here without running the step again.
    if (!now) return;
    confirm_sheet(
        window, app, std::move(now->first),
        [result = std::move(now->second)](EditorCx& cx) {
            sheet_hooks(cx.app()).sequence_ok(cx, result);
        },
        "run_editor_continuation_sequence_sheet_ok");
}

// A preset chosen: its size and its usual rate.
void choose_preset(SequenceSheet& s, std::size_t i) {
    // Choosing a preset overwrites a rate picked earlier, while picking a rate leaves the preset
    // alone. To combine a preset with another rate, the user therefore sets the rate last.
    s.preset = i;
    s.rate = preset_rate_index(i);
}

// Mouse and keyboard share choose_preset: each row gets a click listener with its index, and the
// list gets the same function for key steps.
pui::AnyElement preset_list(const SequenceSheet& sheet, const pui::WeakEntity<SequenceSheet>& weak,
                            pui::Window& window, const ui::ThemeColours& colours) {
    const auto presets = sequence_presets();
    std::vector<pui::Div> rows;
    std::vector<std::size_t> usable;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const SequencePreset& preset = presets[i];
        // An empty sheet.preset compares unequal to each index, so no row is marked when the
        // sequence's size fits no preset.
        rows.push_back(
            sheet_choice_row(pui::ElementId("seq-preset", i), sheet_text(preset.label),
                             preset_label_width, format_sequence_summary(preset.size, preset.rate),
                             sheet.preset == i, true, colours)
                .on_click(sheet_control_listener<pui::ClickEvent>(
                    weak, [i](SequenceSheet& s, const pui::ClickEvent&) { choose_preset(s, i); })));
        // Each preset is usable, so places in this list and row indices are the same here.
        usable.push_back(i);
    }
    return sheet_choice_list(window, colours, pui::ElementId("seq-presets"),
                             sheet_text(AppText::sequence_made_for), std::move(rows),
                             std::move(usable), sheet.preset,
                             pui::make_shared_fn<void(std::size_t, pui::Window&, pui::App&)>(
                                 sheet_control_listener<std::size_t>(weak, choose_preset)));
}

}  // namespace

// Maps an index in sequence_presets to one in sequence_rates: presets 2 to 4 get rate 4, the
// others rate 2. Reordering either table means changing these numbers too.
std::size_t preset_rate_index(std::size_t preset) {
    return preset >= 2 && preset <= 4 ? 4 : 2;
}

// Settings mode with an active sequence starts from that sequence; the other cases, including
// settings with none active, start from the preferred preset and a standard name.
SequenceSheetStart sequence_sheet_start(SequenceSheetMode mode, const document::Sequence* active,
                                        std::uint64_t preset_preference) {
    if (mode == SequenceSheetMode::settings && active) {
        SequenceSheetStart start{.mode = mode, .name = active->name, .preset = {}, .rate = {}};
        const auto presets = sequence_presets();
        // Stops at the first preset of the same width and height, without looking at its rate.
        // With no match preset stays empty, and the sheet opens with no size chosen instead of a
        // wrong one.
        for (std::size_t i = 0; i < presets.size() && !start.preset; ++i)
            if (presets[i].size.width == active->video.width &&
                presets[i].size.height == active->video.height)
                start.preset = i;
        // The rate is looked up separately, so a sequence can match a preset's size and still show
        // a rate that is not the preset's usual one.
        for (std::size_t i = 0; i < sequence_rates.size() && !start.rate; ++i)
            if (sequence_rates[i] == active->video.rate) start.rate = i;
        return start;
    }
    // The stored preference may be out of range, so it is capped while still 64 bits wide, before
    // the cast could cut it. A preference of 9 becomes preset 5 with rate 2; 3 stays 3 with rate
    // 4.
    const std::size_t preset = std::size_t(std::min<std::uint64_t>(preset_preference, 5));
    return {.mode = mode,
            .name = sheet_text(AppText::first_sequence_name),
            .preset = preset,
            .rate = preset_rate_index(preset)};
}

// Reads the live text of the name input and trims it. A name of nothing but white space therefore
// comes out empty and is passed on like that.
SequenceSheetResult SequenceSheet::result(pui::App& app) const {
    SequenceSheetResult out;
    out.name = std::string(base::trim_white_space(app.read(name_input).text()));
    // An unset preset or rate leaves its field as SequenceSheetResult starts it, so the hook can
    // get a result with no choice made. The caps count on at least six presets and eight rates.
    if (preset) out.size = sequence_presets()[std::min<std::size_t>(*preset, 5)].size;
    if (rate) out.rate = sequence_rates[std::min<std::size_t>(*rate, 7)];
    out.mode = mode;
    return out;
}

pui::AnyElement SequenceSheet::render(pui::Window& window, pui::Context<SequenceSheet>& cx) {
    pui::App& app = cx;
    const ui::ThemeColours& colours = ui::theme_colours(app);
    const pui::WeakEntity<SequenceSheet> weak = cx.weak_entity();
    // Here the mode changes just the heading and the button's text; result carries it on to the
    // step.
    const bool settings = mode == SequenceSheetMode::settings;
    std::vector<ui::components::segmented::Segment> segments;
    // One segment per rate in table order, so a segment's index can be stored directly as the rate
    // index.
    for (const document::FrameRate& r : sequence_rates)
        segments.push_back({base::format_frame_rate(r.num, r.den), {}, {}});
    auto rates =
        ui::components::segmented::SegmentedControl("seq-rate")
            .name(sheet_text(AppText::sequence_fps))
            .segments(std::move(segments))
            // An index past the segments selects none.
            .selected(rate.value_or(sequence_rates.size()))
            .compact()
            .full_width()
            .on_change(sheet_control_listener<std::size_t>(weak,
                                                           [](SequenceSheet& s, std::size_t i) {
                                                               // Ignores an index that names no rate, keeping the
                                                               // earlier choice.
                                                               if (i < sequence_rates.size())
                                                                   s.rate = i;
                                                           }))
            .render(window, app);
    std::vector<pui::AnyElement> buttons;
    buttons.push_back(sheet_cancel_button(window, app));
    buttons.push_back(ui::components::button::Button(
                          "sheet-ok", sheet_text(settings ? AppText::apply : AppText::create))
                          .size(ui::components::button::ButtonSize::Medium)
                          .variant(ui::components::button::ButtonVariant::Primary)
                          .on_click([weak](pui::Window& w, pui::App& a) { confirm(weak, w, a); })
                          .render(window, app));
    return sheet_body()
        .id("sequence-sheet")
        .child(sheet_heading(
            sheet_text(settings ? AppText::sequence_settings : AppText::new_sequence)))
        .child(sheet_description(sheet_text(AppText::new_sequence_hint), colours))
        .child(sheet_group_heading(sheet_text(AppText::sequence_name), colours))
        .child(pui::div()
                   .id("seq-name")
                   .px(8)
                   .py(6)
                   .rounded(6)
                   .border(1)
                   .border_color(colours.border)
                   .child(platform::kit::text_input(name_input)))
        .child(sheet_group_heading(sheet_text(AppText::sequence_made_for), colours))
        .child(preset_list(*this, weak, window, colours))
        .child(sheet_group_heading(sheet_text(AppText::sequence_fps), colours))
        .child(std::move(rates))
        .child(sheet_button_row(std::move(buttons)))
        .into_element();
}

void open_sequence_sheet_view(pui::Window& window, pui::App& app, pui::WeakEntity<Editor> editor,
                              SequenceSheetStart start) {
    auto input = platform::kit::TextInputState::create(window, app);
    (void)app.update(input, [&](platform::kit::TextInputState& state,
                                pui::Context<platform::kit::TextInputState>& icx) {
        // Set before the view exists, so the first render already shows the starting name.
        state.set_text(start.name, icx);
        state.set_accessible_name(sheet_text(AppText::sequence_name), icx);
    });
    auto view = app.new_entity<SequenceSheet>([&](pui::Context<SequenceSheet>& cx) {
        // The Enter subscription is kept as a member and ends with the view. It holds the sheet
        // weakly, as the OK handler below does: a strong handle stored inside the sheet would keep
        // the sheet alive through itself.
        return SequenceSheet{std::move(editor),
                             start.mode,
                             input,
                             window.subscribe<platform::kit::TextInputState::PressEnter>(
                                 input, [sheet = cx.weak_entity()](
                                            pui::Entity<platform::kit::TextInputState>,
                                            const platform::kit::TextInputState::PressEnter&,
                                            pui::Window& w, pui::App& a) { confirm(sheet, w, a); }),
                             start.preset,
                             start.rate};
    });
    const bool settings = start.mode == SequenceSheetMode::settings;
    show_sheet(window, app, SheetKind::Sequence,
               sheet_text(settings ? AppText::sequence_settings : AppText::new_sequence),
               pui::AnyView(view),
               [sheet = view.downgrade()](pui::Window& w, pui::App& a) { confirm(sheet, w, a); });
}

}  // namespace vantor_app::editor::sheets
