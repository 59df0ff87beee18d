/*
 * Builds the row of controls for choosing a tool, snapping, splitting and similar editing
 * commands, with a fuller set in advanced mode than in simple mode. A single table describes the
 * tools, and the list filtered from it serves for drawing the segments, for finding the selected
 * one and for reading a click, so positions agree throughout. Tool picks go to the editor through
 * a weak handle, while the toggles and buttons create an action on each click and dispatch it to
 * the window. Nothing is stored here: every render reads the mode, preferences and current tool
 * afresh.
 */
#include "vantor_app/editor/views/tool_palette.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/ui/action.hpp"
#include "platform/ui/div.hpp"
#include "shell/preferences.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/segmented.hpp"
#include "ui/widgets/tour.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/views/panels/menus.hpp"
#include "vantor_app/editor/views/view_controls.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ui::AppText;
using Tip = ui::components::tooltip::Tip;

// The order of the rows is the order on screen. Each row holds the tool, name, description, key,
// an optional further name for the tip, and the icon. The array size has to match the rows: too
// many do not compile, too few leave blank entries at the end.
constexpr std::array<PaletteTool, 10> tools = {{
    {EditorTool::Select, AppText::tool_select, AppText::tool_select_tip, "v", std::nullopt,
     "mouse-pointer-2"},
    {EditorTool::TrackSelectForward, AppText::tool_track_select, AppText::tool_track_select_tip,
     "a", "Track Select Forward", "arrow-right-from-line"},
    {EditorTool::RippleEdit, AppText::tool_ripple, AppText::tool_ripple_tip, "b", "Ripple Edit",
     "fold-horizontal"},
    {EditorTool::RollingEdit, AppText::tool_roll, AppText::tool_roll_tip, "n", "Rolling Edit",
     "arrow-left-right"},
    {EditorTool::RateStretch, AppText::tool_rate_stretch, AppText::tool_rate_stretch_tip, "r",
     "Rate Stretch", "gauge"},
    {EditorTool::Razor, AppText::tool_razor, AppText::tool_razor_tip, "c", "Razor, Blade",
     "scissors"},
    {EditorTool::Slip, AppText::tool_slip, AppText::tool_slip_tip, "y", "Slip", "move-horizontal"},
    {EditorTool::Slide, AppText::tool_slide, AppText::tool_slide_tip, "u", "Slide",
     "chevrons-left-right"},
    {EditorTool::Hand, AppText::tool_hand, AppText::tool_hand_tip, "h", std::nullopt, "hand"},
    {EditorTool::Type, AppText::tool_text, AppText::tool_text_tip, "t", "Type tool", "type"},
}};

std::string text(AppText key) {
    return std::string(ui::app_texts(key));
}

Tip tip(AppText title, AppText description, std::optional<std::string> key = std::nullopt,
        std::optional<std::string> alias = std::nullopt) {
    return {text(title), text(description), std::move(key), std::move(alias)};
}

// Simple mode shows icon and name on each segment; advanced mode drops the name to make room for
// all ten tools, and the name then appears in the tip only.
pui::AnyElement tool_selector(EditorCx& cx, bool advanced) {
    std::vector<PaletteTool> shown = shown_tools(advanced);
    std::vector<ui::components::segmented::Segment> segments;
    for (const PaletteTool& t : shown)
        segments.push_back({advanced ? std::nullopt : std::optional(text(t.name)),
                            tip(t.name, t.description, std::string(t.key),
                                t.alias ? std::optional<std::string>(*t.alias) : std::nullopt),
                            std::string(t.icon)});
    // Looked up in the filtered list, not in the full table, because the control counts only the
    // segments it was given.
    const std::size_t selected = selected_tool_position(shown, cx.editor.tool);
    return ui::components::segmented::SegmentedControl(pui::ElementId("tools"))
        .name(text(AppText::tools_group))
        .segments(std::move(segments))
        .selected(selected)
        .on_change(
            [shown, weak = cx.cx.weak_entity()](std::size_t i, pui::Window& window, pui::App& app) {
                editor_listener<>(
                    weak, nullptr,
                    [&shown](EditorCx& ecx, std::size_t index) { on_tool_pick(ecx, shown, index); },
                    i)(window, app);
            })
        .render(cx.window, cx.app());
}

// The control with a tour anchor over it.
pui::AnyElement anchored(pui::AnyElement control, std::string anchor) {
    return pui::div()
        .relative_position()
        .child(std::move(control))
        .child(ui::components::tour::tour_anchor(std::move(anchor)))
        .into_element();
}

pui::AnyElement divider(const ui::ThemeColours& colours) {
    return pui::div().w(pui::px(1)).h(pui::px(20)).ml(4).mr(4).bg(colours.border);
}

// Serves both real toggles and plain buttons. With a value in on, the button shows that state;
// with nullopt, as for adding a marker, no selected state is set at all. The click does not change
// the look itself: that follows when a later render passes in the new value.
pui::AnyElement icon_toggle(EditorCx& cx, const char* id, const char* icon, Tip t,
                            std::optional<bool> on, ActionMaker action) {
    ui::widgets::IconButton button(pui::ElementId(id), icon);
    button = std::move(button).tip(std::move(t));
    if (on) button = std::move(button).selected(*on);
    return std::move(button)
        .on_click([action](const pui::ClickEvent&, pui::Window& window, pui::App&) {
            // The maker is called on each click, so every dispatch gets an action of its own.
            window.dispatch_action(*action());
        })
        .render(cx.window, cx.app());
}

pui::AnyElement labelled_button(EditorCx& cx, const char* id, const char* icon, AppText label,
                                Tip t, ActionMaker action) {
    return ui::components::button::Button(pui::ElementId(id), text(label))
        .icon(icon)
        .tooltip(std::move(t))
        .on_click([action](pui::Window& window, pui::App&) { window.dispatch_action(*action()); })
        .render(cx.window, cx.app());
}

// The button is labelled with the active sequence's name and opens a menu of all sequences.
// Without an open document an empty element takes its place.
pui::AnyElement sequence_button(EditorCx& cx) {
    const OpenDocument* doc = cx.editor.active_document();
    if (!doc) return pui::div();
    const document::Project& project = doc->project();
    std::string name;
    std::vector<panels::SequenceMenuEntry> sequences;
    // Ids and names are copied out because the menu may be built long after this render, when the
    // borrowed project could have changed. If no id matches the active one, the name stays empty.
    for (const auto& sequence : *project.timeline.sequences) {
        if (sequence->id == project.active) name = sequence->name;
        sequences.push_back({sequence->id, sequence->name});
    }
    auto button = ui::components::button::Button(pui::ElementId("sequence-button"), std::move(name))
                      .icon("list-video")
                      .tooltip(tip(AppText::panel_sequences, AppText::panel_sequences_tip))
                      .render(cx.window, cx.app());
    return panels::render_menu_popover(
        cx, "sequence-menu", std::move(button),
        [sequences = std::move(sequences)](ui::components::menu::Menu menu,
                                           pui::WeakEntity<Editor> editor,
                                           panels::MenuClose close) {
            return panels::build_sequence_menu(std::move(menu), std::move(editor), sequences,
                                               std::move(close));
        });
}

}  // namespace

std::span<const PaletteTool> palette_tools() {
    return tools;
}

// Keeps the table's order. Simple mode yields Select and Razor only, so Razor is at position 1
// there but at position 5 in advanced mode; a position is therefore meaningful only together with
// the list it came from.
std::vector<PaletteTool> shown_tools(bool advanced) {
    std::vector<PaletteTool> shown;
    for (const PaletteTool& t : tools)
        if (advanced || t.tool == EditorTool::Select || t.tool == EditorTool::Razor)
            shown.push_back(t);
    return shown;
}

// Falls back to 0 when the tool is not among those shown. If Slip is active and the mode changes
// to simple, the first segment, Select, is drawn as selected although the editor's tool is still
// Slip. An empty list gives 0 as well.
std::size_t selected_tool_position(std::span<const PaletteTool> shown, EditorTool tool) {
    const auto it = std::find_if(shown.begin(), shown.end(),
                                 [&](const PaletteTool& t) { return t.tool == tool; });
    return it == shown.end() ? 0 : std::size_t(it - shown.begin());
}

// Returns the controls from left to right, for the caller to lay out. The selector, divider, snap
// toggle and captions button appear in both modes.
std::vector<pui::AnyElement> render_tool_palette(EditorCx& cx) {
    const bool advanced = ui::advanced_mode_enabled(cx.app());
    // Read on every render, so the snap and linked buttons show the stored preference and need no
    // state of their own.
    const shell::Preferences preferences = shell::Preferences::global_or_default(cx.app());
    const ui::ThemeColours& colours = ui::theme_colours(cx.app());
    std::vector<pui::AnyElement> controls;
    // The coach mark of splitting points at the Split at Playhead button, or at the tools
    // (with the Razor) where there is none.
    pui::AnyElement selector = tool_selector(cx, advanced);
    controls.push_back(advanced ? anchored(std::move(selector), "split") : std::move(selector));
    controls.push_back(divider(colours));
    if (advanced) controls.push_back(sequence_button(cx));
    controls.push_back(icon_toggle(cx, "snap", "magnet", tip(AppText::snap, AppText::snap_tip, "s"),
                                   preferences.snap, make_action<vantor::ToggleSnap>));
    if (advanced) {
        controls.push_back(icon_toggle(cx, "linked", "link",
                                       tip(AppText::linked_selection, AppText::linked_selection_tip,
                                           std::nullopt, "Linked Selection"),
                                       preferences.linked, make_action<vantor::ToggleLinked>));
        controls.push_back(icon_toggle(cx, "add-marker", "bookmark",
                                       tip(AppText::add_marker, AppText::add_marker_tip, "m"),
                                       std::nullopt, make_action<vantor::AddMarker>));
        controls.push_back(icon_toggle(cx, "add-video-track", "plus",
                                       tip(AppText::add_video_track, AppText::add_video_track_tip),
                                       std::nullopt, make_action<vantor::AddVideoTrack>));
    } else {
        // Only simple mode has this button. It carries the split anchor here, and the selector
        // carries it in advanced mode, so exactly one element has that anchor in either mode.
        controls.push_back(
            anchored(labelled_button(cx, "split-here", "scissors", AppText::split_at_playhead,
                                     tip(AppText::split_at_playhead, AppText::split_at_playhead_tip,
                                         "secondary-k", "Add Edit"),
                                     make_action<vantor::SplitAtPlayhead>),
                     "split"));
    }
    controls.push_back(labelled_button(cx, "captions-button", "captions", AppText::captions_track,
                                       tip(AppText::captions_track, AppText::captions_track_tip),
                                       make_action<vantor::ShowCaptions>));
    return controls;
}

}  // namespace vantor_app::editor
