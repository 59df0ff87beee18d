/*
 * Builds the list of small controls that sit in the monitor's transport row, from the frame-rate
 * readout at the front to the sound meter at the end. render_monitor_controls picks what belongs
 * in the row from the active document, then calls one helper for each kind of element. The edit
 * buttons come from two constant tables that a shared helper turns into icon buttons. Nothing here
 * keeps state between renders: each call reads the editor again, and clicks and slider moves go
 * out as actions or editor updates.
 */
#include "vantor_app/editor/views/monitor/controls.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "document/edit/project_access.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "ui/i18n/app_texts.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/tip.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/segmented.hpp"
#include "ui/widgets/slider.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/state/monitor/playback.hpp"
#include "vantor_app/editor/state/monitor/readouts.hpp"
#include "vantor_app/editor/state/monitor_actions.hpp"
#include "vantor_app/editor/views/view_controls.hpp"

namespace vantor_app::editor::monitor {

namespace {

namespace pui = platform::ui;
using ui::AppText;
using ui::components::tooltip::Tip;

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

// An absent key stays absent, so the tip gets no description at all rather than an empty string.
std::optional<std::string> text_of(std::optional<AppText> key) {
    return key ? std::optional(text(*key)) : std::nullopt;
}

// One row of a button table.
struct ButtonRow {
    // Element id, and also what render_monitor_controls compares to find the safe-areas row, so
    // renaming that id there and here must go together.
    const char* id;
    const char* icon;
    AppText title;
    std::optional<AppText> description;
    // Must point at a string even when there is no shortcut, because table_button reads its first
    // character.
    const char* key;  // empty: none
    std::optional<AppText> also_called;
    // A maker, not a finished action: table_button calls it at each render, which lets the tables
    // stay constexpr.
    ActionMaker action;
};

// Table order is the order on screen. Both tables use the keys i and o for the same mark actions,
// and a render shows at most one of the two tables.
constexpr ButtonRow program_buttons[] = {
    {"mark-in", "arrow-left-to-line", AppText::mark_in, {}, "i", {}, make_action<vantor::MarkIn>},
    {"mark-out",
     "arrow-right-to-line",
     AppText::mark_out,
     {},
     "o",
     {},
     make_action<vantor::MarkOut>},
    {"lift", "arrow-up-from-line", AppText::lift_tip_title, AppText::lift_tip, ";", AppText::lift,
     make_action<vantor::Lift>},
    {"extract", "fold-horizontal", AppText::extract_tip_title, AppText::extract_tip, "'",
     AppText::extract, make_action<vantor::Extract>},
    {"export-frame",
     "camera",
     AppText::save_frame,
     AppText::save_frame_tip,
     "secondary-alt-e",
     {},
     make_action<vantor::ExportFrame>},
    {"safe-areas",
     "frame",
     AppText::safe_areas,
     AppText::safe_areas_tip,
     "",
     {},
     make_action<vantor::ToggleSafeAreas>},
};

// The ids carry their own prefix to stay distinct from the program table's, although the first two
// rows dispatch the same MarkIn and MarkOut.
constexpr ButtonRow source_buttons[] = {
    {"src-in",
     "arrow-left-to-line",
     AppText::mark_in_tip,
     {},
     "i",
     {},
     make_action<vantor::MarkIn>},
    {"src-out",
     "arrow-right-to-line",
     AppText::mark_out_tip,
     {},
     "o",
     {},
     make_action<vantor::MarkOut>},
    {"src-insert", "between-horizontal-start", AppText::insert, AppText::insert_tip, ",",
     AppText::insert_edit, make_action<vantor::InsertEdit>},
    {"src-overwrite", "square-split-horizontal", AppText::overwrite, AppText::overwrite_tip, ".",
     AppText::overwrite_edit, make_action<vantor::OverwriteEdit>},
};

// Turns one table row into an icon button. The caller works out selected, since the constant
// tables can't hold editor state.
pui::AnyElement table_button(EditorCx& cx, const ButtonRow& row, bool selected) {
    // An empty key becomes nullopt here, so the button shows no shortcut instead of a blank one.
    Tip tip{.title = text(row.title),
            .description = text_of(row.description),
            .shortcut = *row.key ? std::optional<std::string>(row.key) : std::nullopt,
            .also_called = text_of(row.also_called)};
    return ui::widgets::IconButton(row.id, row.icon)
        .tip(std::move(tip))
        .action(row.action())
        .selected(selected)
        .render(cx.window, cx.app());
}

pui::AnyElement fps_readout(EditorCx& cx, const ui::ThemeColours& colours,
                            const document::Sequence& sequence) {
    // The rate depends on the recent frame times, on whether playback is running and on the
    // sequence's own rate, so all three are passed on.
    const double rate =
        shown_frame_rate(cx.editor.shown_frame_times, cx.editor.playing(), sequence.video.rate);
    return pui::div()
        .id("fps")
        .flex_shrink_0()
        .text_size(12)
        .line_height(16)
        .font_weight(400)
        .font_family("Menlo")
        .whitespace_nowrap()
        .text_color(colours.text_muted)
        .tooltip(ui::components::tooltip::tip(Tip{.title = text(AppText::playback_fps_tip),
                                                  .description = std::nullopt,
                                                  .shortcut = std::nullopt,
                                                  .also_called = std::nullopt}))
        .child(fps_text(rate))
        .into_element();
}

pui::AnyElement monitor_switch(EditorCx& cx, bool source_mode) {
    using ui::components::segmented::Segment;
    // The label serves twice, as the segment's text and as the title of its tip.
    const auto segment = [](AppText label, AppText description) {
        return Segment{.label = text(label),
                       .tooltip = Tip{.title = text(label),
                                      .description = text(description),
                                      .shortcut = std::nullopt,
                                      .also_called = std::nullopt},
                       .icon = std::nullopt};
    };
    // The change handler outlives this render, so it holds a weak handle to the editor and not cx,
    // which is gone by then.
    const pui::WeakEntity<Editor> editor = cx.cx.weak_entity();
    // Segment order carries meaning: source is index 0 and timeline index 1, in selected below and
    // in the index that on_monitor_pick receives.
    return ui::components::segmented::SegmentedControl("monitor-which")
        .name(text(AppText::viewer_group))
        .segment(segment(AppText::monitor_source, AppText::monitor_source_tip))
        .segment(segment(AppText::monitor_timeline, AppText::monitor_timeline_tip))
        .selected(source_mode ? 0 : 1)
        .on_change([editor](std::size_t index, pui::Window& window, pui::App& app) {
            (void)editor.update(app, [&](Editor& e, pui::Context<Editor>& ecx) {
                // A fresh context is made from the window and editor of the event itself.
                EditorCx cx(e, window, ecx);
                on_monitor_pick(cx, index);
            });
        })
        .compact()
        .render(cx.window, cx.app());
}

// Its keys step by one frame of the sequence in view.
pui::AnyElement source_slider(EditorCx& cx, double length, double position,
                              document::FrameRate rate) {
    // Seconds per frame is the rate turned upside down: 25/1 gives 0.04 s, and 30000/1001 gives
    // about 0.0334 s. A zero numerator yields a step of 0 instead of a division by zero.
    const double frame = rate.num > 0 ? double(rate.den) / double(rate.num) : 0.0;
    // Range, step and value are all in seconds, because the handler passes the slider's number
    // straight to ScrubSource.
    return pui::div()
        .w(pui::px(180))
        .flex_shrink_0()
        .child(ui::components::slider::Slider("source-scrub", text(AppText::position))
                   .unit("s")
                   .range(0, length)
                   .step(frame)
                   .value(position)
                   .on_change(dispatching<double>(
                       [](double seconds) { return vantor_edits::ScrubSource(seconds); }))
                   .render(cx.window, cx.app()))
        .into_element();
}

// Draws two bars, left above right, under one accessible element that reports the louder channel:
// with peaks 0.2 and 0.5 it reports the fill for 0.5.
pui::AnyElement master_meter(EditorCx& cx, const ui::ThemeColours& colours) {
    const std::optional<audio::AudioPlayback>& sound = cx.editor.playback_sound;
    // Without playback sound both peaks are 0, so the meter keeps its place in the row and does
    // not vanish.
    const float left = sound ? sound->master_left : 0, right = sound ? sound->master_right : 0;
    return pui::div()
        .id("master-meter")
        .accessible_label(text(AppText::sound_level))
        .numeric_value(meter_fill(std::max(left, right)).fraction)
        .flex_col()
        .gap(3)
        .ml(8)
        .flex_shrink_0()
        .tooltip(ui::components::tooltip::tip(Tip{.title = text(AppText::sound_level),
                                                  .description = text(AppText::sound_level_tip),
                                                  .shortcut = std::nullopt,
                                                  .also_called = std::nullopt}))
        .child(render_master_meter(colours, left))
        .child(render_master_meter(colours, right))
        .into_element();
}

}  // namespace

// Draws one channel as a track with a coloured bar on top. meter_fill decides both the length and
// the colour, so the two can't disagree.
pui::AnyElement render_master_meter(const ui::ThemeColours& colours, float peak) {
    const MeterFill fill = meter_fill(peak);
    const ui::Colour colour = fill.colour == MeterColour::Danger    ? colours.danger
                              : fill.colour == MeterColour::Warning ? colours.warning
                                                                    : colours.success;
    // The bar is placed absolutely against this relative track. A fraction of 0.5 makes it 32 px
    // of the 64; nothing here clips it, so the fraction has to stay between 0 and 1.
    return pui::div()
        .relative_position()
        .w(pui::px(64))
        .h(pui::px(4))
        .rounded(4)
        .bg(colours.sunken_fill)
        .child(pui::div()
                   .absolute()
                   .left(pui::px(0))
                   .top(pui::px(0))
                   .h_full()
                   .w(pui::px(64 * fill.fraction))
                   .rounded(4)
                   .bg(colour))
        .into_element();
}

// Returns the controls in display order, or an empty list when no document is active or no
// sequence is in view. The transport bar calls it for the row and its more menu calls it again, so
// it must stay free of side effects.
std::vector<pui::AnyElement> render_monitor_controls(EditorCx& cx) {
    std::vector<pui::AnyElement> controls;
    const OpenDocument* tab = cx.editor.active_document();
    if (!tab) return controls;
    const document::Sequence* sequence = sequence_in_view(*tab);
    if (!sequence) return controls;
    const ui::ThemeColours& colours = ui::theme_colours(cx.app());
    controls.push_back(fps_readout(cx, colours, *sequence));
    // The switch appears as soon as the document has a source, whichever side is showing, or there
    // would be no way back from here.
    if (tab->source) controls.push_back(monitor_switch(cx, source_shown(*tab)));
    // These buttons need advanced mode, while the source buttons below do not. Only the safe-areas
    // row can look selected; string_view compares the characters of the id, where two char
    // pointers would compare addresses.
    if (!tab->source_shown && ui::advanced_mode_enabled(cx.app()))
        for (const ButtonRow& row : program_buttons)
            controls.push_back(table_button(
                cx, row, std::string_view(row.id) == "safe-areas" && cx.editor.safe_areas));
    // This tests the flag alone, so the branch also covers a flag that is set while the document
    // has no source.
    if (tab->source_shown) {
        double length = 0, position = 0;
        if (tab->source) {
            // The media item may not be found. The length then stays 0, which drops the slider but
            // keeps the buttons.
            const document::MediaItem* item =
                document::edit::find_media(tab->project().timeline.media, tab->source->media);
            length = item ? source_length(*item).seconds() : 0;
            position = tab->source->position.seconds();
        } else {
            // With no source to measure, the length and position come from the sequence and its
            // playhead.
            length = sequence_in_view_length(*tab).seconds();
            position = tab->playhead.seconds();
        }
        // A zero length would give the slider an empty range. The step uses the sequence's frame
        // rate even when a source is being scrubbed.
        if (length > 0)
            controls.push_back(source_slider(cx, length, position, sequence->video.rate));
        for (const ButtonRow& row : source_buttons)
            controls.push_back(table_button(cx, row, false));
    }
    controls.push_back(master_meter(cx, colours));
    return controls;
}

}  // namespace vantor_app::editor::monitor
