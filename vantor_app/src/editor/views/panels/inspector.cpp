/*
 * Chooses what the right-hand panel shows. The Colour, Audio and Captions workspaces each have one
 * fixed page, while the Edit workspace has a row of tabs and the page of the chosen tab. The
 * choice is kept as a byte in the editor, which is settled against the tabs on offer before the
 * row and the page are drawn. A click on a tab goes through a listener to on_inspector_tab_click.
 */
#include "vantor_app/editor/views/panels/inspector.hpp"

#include <string>
#include <utility>

#include "platform/ui/div.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/widgets/panel_tabs.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/views/panels/clip_inspector.hpp"
#include "vantor_app/editor/views/panels/colour_column.hpp"
#include "vantor_app/editor/views/panels/effects_inspector.hpp"
#include "vantor_app/editor/views/panels/marker_list.hpp"
#include "vantor_app/editor/views/panels/mixer.hpp"
#include "vantor_app/editor/views/panels/speech_panel.hpp"
#include "vantor_app/editor/views/panels/title_inspector.hpp"
#include "vantor_app/editor/views/view_controls.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
using ui::AppText;

// `value` is the lasting number of a tab, matched by edit_page, and is not its position. Markers,
// number 3, is offered only in advanced mode.
std::vector<InspectorTabEntry> inspector_tab_entries(bool advanced) {
    std::vector<InspectorTabEntry> entries{{0, AppText::inspector_clip},
                                           {1, AppText::inspector_text},
                                           {2, AppText::inspector_effects}};
    if (advanced) entries.push_back({3, AppText::panel_markers});
    return entries;
}

// Returns the position of the tab to mark and may also write to `tab`. A number that is not
// offered, such as 9, returns position 0 and is left as it is; edit_page then draws the clip page,
// which fits the marked tab.
std::size_t settle_inspector_tab(std::uint8_t& tab, bool advanced) {
    // Leaving advanced mode takes the markers tab away, so the choice moves to the clip tab. It
    // stays there when advanced mode comes back.
    if (!advanced && tab == 3) tab = 0;
    const std::vector<InspectorTabEntry> entries = inspector_tab_entries(advanced);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == tab) return i;
    return 0;
}

namespace {

// The minimum height of 0 lets the area become smaller than its content, without which it would
// grow and not scroll.
pui::AnyElement scrolling(pui::AnyElement content) {
    return pui::div()
        .id("right-scroll")
        .flex_1()
        .min_h(pui::px(0))
        .overflow_y_scroll()
        .flex_col()
        .child(std::move(content));
}

// The same area for a page that scrolls as a virtual list of its own.
pui::AnyElement listed(pui::AnyElement list) {
    // Sets no overflow scrolling of its own, so that the list does not sit inside a second
    // scrolling area.
    return pui::div()
        .id("right-scroll")
        .flex_1()
        .min_h(pui::px(0))
        .flex_col()
        .child(std::move(list));
}

pui::AnyElement tab_row(EditorCx& cx, const std::vector<InspectorTabEntry>& entries,
                        std::size_t selected) {
    std::vector<std::string> labels;
    std::vector<std::uint8_t> values;
    // Labels and values are filled side by side, so position p in one belongs to position p in the
    // other.
    for (const InspectorTabEntry& entry : entries) {
        labels.emplace_back(ui::app_texts(entry.label));
        values.push_back(entry.value);
    }
    ui::components::tabs::PanelTabs tabs{
        std::move(labels),
        {},
        pui::ElementId("right-tabs"),
        selected,
        pui::make_shared_fn<void(std::size_t, pui::Window&, pui::App&)>(
            editor_listener<std::size_t>(
                cx.cx.weak_entity(), nullptr,
                [](EditorCx& ecx, const std::vector<std::uint8_t>& offered, std::size_t p) {
                    // Receives the values that were on offer when the row was drawn, so the
                    // clicked position is looked up in the list the user saw.
                    on_inspector_tab_click(ecx, offered, p);
                },
                std::move(values)))};
    return std::move(tabs).render(cx.window, cx.app());
}

// The page of the Edit workspace's tab byte.
pui::AnyElement edit_page(EditorCx& cx) {
    switch (cx.editor.inspector_tab) {
        case 1:
            return render_title_inspector(cx);
        case 2:
            return render_effects_inspector(cx);
        case 3:
            return render_marker_list(cx);
        default:
            break;
    }
    return render_clip_inspector(cx);
}

}  // namespace

// The switch returns for every workspace except Edit, which goes on to the tabs below.
pui::AnyElement render_inspector(EditorCx& cx) {
    pui::Div column = pui::div().size_full().flex_col();
    switch (cx.editor.workspace) {
        case EditorWorkspace::Colour:
            return std::move(column).child(scrolling(render_colour_column(cx)));
        case EditorWorkspace::Audio:
            return std::move(column).child(listed(render_audio_mixer(cx)));
        case EditorWorkspace::Captions:
            return std::move(column).child(scrolling(render_speech_panel(cx)));
        case EditorWorkspace::Edit:
            break;
    }
    const bool advanced = ui::advanced_mode_enabled(cx.app());
    // Has to run before edit_page, which reads the same byte. Otherwise simple mode could draw the
    // marker page under a marked clip tab.
    const std::size_t selected = settle_inspector_tab(cx.editor.inspector_tab, advanced);
    return std::move(column)
        .child(tab_row(cx, inspector_tab_entries(advanced), selected))
        .child(scrolling(edit_page(cx)));
}

}  // namespace vantor_app::editor::panels
