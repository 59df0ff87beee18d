/*
 * Assembles the editor's main view: document tabs, an upper band with the left panel, monitor and
 * inspector, and a lower band with the tool row and timeline. render_layout builds the parts and
 * nests them, with the helpers above it supplying the tabs, guide checklist, tool row and
 * accessible names. Callbacks that run after the render hold a weak editor handle and go through
 * on_editor, which makes a fresh EditorCx for the call; the zoom buttons dispatch actions instead.
 */
#include "vantor_app/editor/views/layout.hpp"

#include <string>
#include <vector>

#include "platform/ui/action.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/fit_label.hpp"
#include "ui/theme/type_style.hpp"
#include "ui/widgets/checklist.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/overflow.hpp"
#include "ui/widgets/tab_strip.hpp"
#include "ui/widgets/tour.hpp"
#include "vantor_app/editor/documents/unsaved.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/guide.hpp"
#include "vantor_app/editor/state/guide_steps.hpp"
#include "vantor_app/editor/state/open_tabs.hpp"
#include "vantor_app/editor/views/clip_menu.hpp"
#include "vantor_app/editor/views/monitor/viewer.hpp"
#include "vantor_app/editor/views/panels/inspector.hpp"
#include "vantor_app/editor/views/panels/left_panel.hpp"
#include "vantor_app/editor/views/panels/left_panel_model.hpp"
#include "vantor_app/editor/views/timeline/area.hpp"
#include "vantor_app/editor/views/tool_palette.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using ui::AppText;

// Runs f(EditorCx&) on the editor behind the weak handle, in the window.
template <class F>
void on_editor(const pui::WeakEntity<Editor>& weak, pui::Window& window, pui::App& app, F&& f) {
    (void)weak.update(app, [&](Editor& editor, pui::Context<Editor>& ecx) {
        // This context lives only for the call, so f must not keep a reference to it. The result
        // of the update is dropped: when the editor is gone, f simply doesn't run.
        EditorCx cx(editor, window, ecx);
        f(cx);
    });
}

// The names screen readers give the side columns: the left one's shown tab, the inspector's
// page (the Edit workspace's shown tab, else the workspace).
std::string left_column_name(const Editor& editor, bool advanced) {
    // The stored tab may not be among those offered in the current mode, so it is settled first
    // and then looked up in the same mode's list. The name read out is thus that of the tab on
    // show, and both calls must be given the same advanced value.
    const std::vector<panels::LeftTab> tabs = panels::left_tab_entries(advanced);
    const std::size_t shown =
        panels::left_tab_position(tabs, panels::settle_left_tab(editor.left_panel_tab, advanced));
    return std::string(ui::app_texts(tabs[shown].label));
}

std::string inspector_name(const Editor& editor, bool advanced) {
    // Edit alone leaves the switch, because its name depends on the inspector's tab; the other
    // workspaces have one name each.
    switch (editor.workspace) {
        case EditorWorkspace::Colour:
            return std::string(ui::app_texts(AppText::workspace_colour));
        case EditorWorkspace::Audio:
            return std::string(ui::app_texts(AppText::workspace_sound));
        case EditorWorkspace::Captions:
            return std::string(ui::app_texts(AppText::workspace_captions));
        case EditorWorkspace::Edit:
            break;
    }
    // Settling works on a local copy, so asking for the name leaves the editor's stored tab as it
    // was.
    std::uint8_t tab = editor.inspector_tab;
    const std::size_t shown = panels::settle_inspector_tab(tab, advanced);
    return std::string(ui::app_texts(panels::inspector_tab_entries(advanced)[shown].label));
}

pui::AnyElement document_tabs(EditorCx& cx) {
    std::vector<ui::components::tabs::Tab> tabs;
    // Each tab's id is its position, taken before the tab is added: the first gets "0", the second
    // "1". The handlers below receive positions too, so the strip must keep the order of the
    // editor's tabs.
    for (const OpenDocument& doc : cx.editor.tabs)
        tabs.push_back(
            {std::to_string(tabs.size()), doc.name, doc.edits.history.has_unsaved_changes()});
    const auto weak = cx.cx.weak_entity();
    // With no active tab the first one is marked as selected.
    return ui::components::tabs::TabStrip(pui::ElementId("doc-tabs"))
        .tabs(std::move(tabs))
        .selected(cx.editor.active_tab.value_or(0))
        .on_select(
            ui::components::tabs::tab_handler([weak](std::size_t i, pui::Window& w, pui::App& a) {
                on_editor(weak, w, a, [i](EditorCx& ecx) { activate_tab(ecx, i); });
            }))
        .on_close(
            ui::components::tabs::tab_handler([weak](std::size_t i, pui::Window& w, pui::App& a) {
                on_editor(weak, w, a, [i](EditorCx& ecx) {
                    // The position dates from the render that built the strip, and the list may
                    // have become shorter since, so it is checked before use. It is then turned
                    // into a document id, which still names the same document if positions shift
                    // afterwards.
                    if (i < ecx.editor.tabs.size())
                        close_tab_asking(ecx, ecx.editor.tabs[i].document_id);
                });
            }))
        .render(cx.window, cx.app());
}

// The running guide's steps over the monitor, 12 from its top left; its close ends the guide.
pui::AnyElement guide_checklist(EditorCx& cx, const EditorGuide& guide) {
    // The steps are copied into items at each render, so a step completed later gets its tick at
    // the next one.
    std::vector<ui::components::checklist::ChecklistItem> items;
    for (const GuideStep& step : guide.steps)
        items.push_back({step.text, guide.done.contains(step.id)});
    const auto weak = cx.cx.weak_entity();
    return pui::div()
        .absolute()
        .top(pui::px(12))
        .left(pui::px(12))
        .child(ui::components::checklist::Checklist(pui::ElementId("guide"), guide.title)
                   .items(std::move(items))
                   .on_close([weak](pui::Window& w, pui::App& a) {
                       on_editor(weak, w, a, [](EditorCx& ecx) { end_guide(ecx); });
                   })
                   .render(cx.window, cx.app()))
        .into_element();
}

pui::AnyElement zoom_button(EditorCx& cx, const char* id, const char* icon, AppText title,
                            std::optional<AppText> description, const char* key,
                            ActionMaker action) {
    // The key is only text for the tooltip; nothing here binds it, so a changed shortcut has to be
    // changed here as well. A missing description leaves the tip with its title and key.
    ui::components::tooltip::Tip tip{std::string(ui::app_texts(title)), std::nullopt, key,
                                     std::nullopt};
    if (description) tip.description = std::string(ui::app_texts(*description));
    return ui::widgets::IconButton(pui::ElementId(id), icon)
        .tip(std::move(tip))
        .on_click([action](const pui::ClickEvent&, pui::Window& window, pui::App&) {
            // Going through an action lets the button and other senders of the same action share
            // one handler, and the button needs no handle to the editor.
            window.dispatch_action(*action());
        })
        .render(cx.window, cx.app());
}

pui::AnyElement tool_row(EditorCx& cx, const ui::ThemeColours& c) {
    // The hint takes the width that the buttons leave. The minimum width of zero lets it shrink
    // below the length of its text, and under 80 the label hides altogether instead of showing a
    // useless scrap.
    pui::Div hint =
        ui::apply_type_style(pui::div(), ui::CAPTION)
            .flex_1()
            .min_w(pui::px(0))
            .pl(6)
            .flex_row()
            .justify_end()
            .text_color(c.text_secondary)
            .child(ui::fit::FitLabel(pui::ElementId("tool-hint"),
                                     std::string(ui::app_texts(tool_hint(cx.editor.tool))))
                       .hide_below(80)
                       .render(cx.window, cx.app()));
    // The hint is the only flexible child here, so in a narrow window it gives way before the zoom
    // buttons do.
    pui::AnyElement trailing =
        pui::div()
            .flex_1()
            .min_w(pui::px(0))
            .flex_row()
            .gap(6)
            .items_center()
            .child(std::move(hint))
            .child(zoom_button(cx, "zoom-out", "zoom-out", AppText::zoom_out, std::nullopt, "-",
                               make_action<vantor::ZoomOut>))
            .child(zoom_button(cx, "zoom-fit", "maximize-2", AppText::zoom_to_fit,
                               AppText::zoom_to_fit_tip, "\\", make_action<vantor::ZoomFit>))
            .child(zoom_button(cx, "zoom-in", "zoom-in", AppText::zoom_in, std::nullopt, "=",
                               make_action<vantor::ZoomIn>))
            .into_element();
    // The palette's controls are the items that may overflow, while the hint and zoom buttons are
    // passed as the trailing part and so stay apart from them.
    ui::components::overflow::OverflowRow row(pui::ElementId("tool-row"), 6, 110);
    for (pui::AnyElement& control : render_tool_palette(cx))
        row = std::move(row).item(std::move(control));
    const auto weak = cx.cx.weak_entity();
    row = std::move(row)
              .align_start()
              .trailing(std::move(trailing))
              .panel_builder(
                  pui::make_shared_fn<std::vector<pui::AnyElement>(pui::Window&, pui::App&)>(
                      [weak](pui::Window& w, pui::App& a) {
                          // The row has consumed its own controls by now, and an element can't be
                          // placed twice, so the panel builds a second set from the editor's state
                          // at the time it opens. If the editor is gone the list stays empty.
                          // Capturing it by reference works because on_editor runs the function
                          // before it returns.
                          std::vector<pui::AnyElement> controls;
                          on_editor(weak, w, a,
                                    [&](EditorCx& ecx) { controls = render_tool_palette(ecx); });
                          return controls;
                      }));
    // The fixed height without shrinking keeps the row whole when the lower band gets short; the
    // timeline below it takes the loss.
    return pui::div()
        .relative_position()
        .flex_row()
        .h(pui::px(44))
        .flex_shrink_0()
        .px(12)
        .items_center()
        .bg(c.sunken)
        .border_b(1)
        .border_color(c.border)
        .child(ui::components::tour::tour_anchor("tools"))
        .child(std::move(row).render(cx.window, cx.app()))
        .into_element();
}

}  // namespace

// Some tools share a hint, such as ripple edit with rate stretch and slip with slide. Type leaves
// the switch for the final return, which also covers a value outside the enum. Having no default
// case lets compilers warn when a new tool is added without a case.
ui::AppText tool_hint(EditorTool tool) {
    switch (tool) {
        case EditorTool::Select:
            return AppText::hint_select;
        case EditorTool::TrackSelectForward:
            return AppText::hint_track_select;
        case EditorTool::RippleEdit:
        case EditorTool::RateStretch:
            return AppText::hint_ripple;
        case EditorTool::RollingEdit:
            return AppText::hint_roll;
        case EditorTool::Slip:
        case EditorTool::Slide:
            return AppText::hint_slip;
        case EditorTool::Razor:
            return AppText::hint_razor;
        case EditorTool::Hand:
            return AppText::hint_hand;
        case EditorTool::Type:
            break;
    }
    return AppText::hint_text;
}

// The inspector's width is counted even if the inspector is hidden, so the answer doesn't change
// as it opens and closes. If the three columns took 900 in all and the monitor needed 400, a
// window of 1300 would fit and one of 1299 would not.
bool help_fits_beside_layout(float window_width) {
    return window_width - help_column_width - left_column_width - inspector_column_width >=
           monitor_min_width;
}

// Must run within a render, as it uses the window and app of the context. The caller decides
// whether the inspector shows; the advanced flag is read once here and passed to both column
// names, so they agree on the mode.
pui::AnyElement render_layout(EditorCx& cx, bool inspector_shown) {
    const ui::ThemeColours& c = ui::theme_colours(cx.app());
    const bool advanced = ui::advanced_mode_enabled(cx.app());
    pui::Div root = pui::div()
                        .id("editor-layout")
                        .flex_1()
                        .min_w(pui::px(0))
                        .h_full()
                        .flex_col()
                        .track_focus(cx.editor.editing_focus);
    // A single document gets no strip, which leaves its height to the bands below.
    if (cx.editor.tabs.size() >= 2) root = std::move(root).child(document_tabs(cx));
    // Positioned relatively because the guide's checklist is placed absolutely inside it, and the
    // offsets of 12 are meant to count from the monitor's corner.
    pui::Div monitor_column = pui::div()
                                  .id("monitor-column")
                                  .relative_position()
                                  .flex_1()
                                  .min_w(pui::px(0))
                                  .h_full()
                                  .flex_row()
                                  .child(monitor::render_viewer(cx));
    // Added after the viewer so that the checklist lies over it. Without a running guide the
    // viewer is the column's only child.
    if (const EditorGuide* guide = running_guide(cx.app()))
        monitor_column = std::move(monitor_column).child(guide_checklist(cx, *guide));
    // The bands share the height 3 to 2 because both start from a basis of zero: 1000 splits into
    // 600 and 400. The limits then apply: at 1500 the lower band would get 600 but stops at 560,
    // and the upper one takes the remaining 940.
    pui::Div upper = pui::div()
                         .flex_row()
                         .items_center()
                         .flex_grow(3)
                         .flex_basis(pui::px(0))
                         .min_h(pui::px(300))
                         .border_b(1)
                         .border_color(c.border)
                         .child(pui::div()
                                    .accessible_label(left_column_name(cx.editor, advanced))
                                    .relative_position()
                                    .w(pui::px(left_column_width))
                                    .h_full()
                                    .flex_shrink_0()
                                    .bg(c.panel)
                                    .border_r(1)
                                    .border_color(c.border)
                                    .child(ui::components::tour::tour_anchor("media"))
                                    .child(panels::render_left_panel(cx)))
                         .child(std::move(monitor_column));
    // Both side columns have a fixed width and don't shrink, so showing or hiding the inspector
    // changes the width of the monitor column alone.
    if (inspector_shown)
        upper = std::move(upper).child(pui::div()
                                           .id("inspector")
                                           .accessible_label(inspector_name(cx.editor, advanced))
                                           .relative_position()
                                           .w(pui::px(inspector_column_width))
                                           .h_full()
                                           .flex_shrink_0()
                                           .bg(c.panel)
                                           .border_l(1)
                                           .border_color(c.border)
                                           .child(ui::components::tour::tour_anchor("inspector"))
                                           .child(panels::render_inspector(cx)));
    // The minimum height keeps the tool row and part of the timeline in view in a short window,
    // and the maximum gives the extra height of a tall one to the monitor. The holder's own
    // minimum of zero lets the timeline become smaller than its content instead of pushing past
    // the band.
    pui::Div lower = pui::div()
                         .id("lower-area")
                         .relative_position()
                         .flex_col()
                         .flex_grow(2)
                         .flex_basis(pui::px(0))
                         .min_h(pui::px(220))
                         .max_h(pui::px(560))
                         .bg(c.panel)
                         .child(ui::components::tour::tour_anchor("timeline"))
                         .child(tool_row(cx, c))
                         .child(pui::div()
                                    .id("timeline-holder")
                                    .flex_1()
                                    .min_h(pui::px(0))
                                    .child(render_timeline_area(cx)));
    root = std::move(root).child(std::move(upper)).child(std::move(lower));
    // Added to the root after both bands, since the menu can open anywhere over them and belongs
    // to neither. It is empty unless the clip menu is open.
    if (std::optional<pui::AnyElement> menu = render_clip_menu(cx))
        root = std::move(root).child(std::move(*menu));
    return std::move(root).into_element();
}

}  // namespace vantor_app::editor
