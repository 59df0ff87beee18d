/*
 * Lists the markers of the active sequence, each with its timecode, its name and a delete button.
 * marker_rows first copies what is shown out of the project, then render_marker_list turns those
 * copies into elements. Picking and deleting go out as actions that carry the marker's id.
 */
#include "vantor_app/editor/views/panels/marker_list.hpp"

#include <utility>

#include "base/timecode.hpp"
#include "platform/ui/div.hpp"
#include "ui/widgets/icon_button.hpp"
#include "vantor_app/editor/state/command_frame.hpp"
#include "vantor_app/editor/state/panel_actions.hpp"
#include "vantor_app/editor/views/panels/placeholder.hpp"
#include "vantor_app/editor/views/timeline/view_colours.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
using ui::AppText;

// Converts the time to a frame number at the sequence's own rate, then formats that number with
// the same rate and the sequence's drop-frame setting. Both steps must use one rate, or the
// timecode would not match the frame.
std::string marker_timecode(const document::Sequence& sequence, base::Time time) {
    const document::FrameRate rate = sequence.video.rate;
    return base::format_timecode(base::time_to_frames(rate.num, rate.den, time, false), rate.num,
                                 rate.den, sequence.video.drop_frame);
}

// Tells two cases apart: nullopt means there is no active project or sequence, while an empty
// vector means a sequence without markers. The renderer shows nothing for the first and a
// placeholder for the second.
std::optional<std::vector<MarkerRow>> marker_rows(const Editor& editor) {
    const document::Project* project = active_project(editor);
    const document::Sequence* sequence = project ? active_sequence(*project) : nullptr;
    if (!sequence) return std::nullopt;
    std::vector<MarkerRow> rows;
    // Rows keep the order in which the sequence stores its markers; nothing is sorted here.
    for (const auto& marker : *sequence->markers)
        rows.push_back(
            {marker->id, marker->time, marker_timecode(*sequence, marker->time), marker->name});
    return rows;
}

namespace {

pui::AnyElement marker_row(EditorCx& cx, const MarkerRow& row,
                           const timeline::ViewColours& colours) {
    // The element ids come from the marker's id, not its place in the list, so they stay with a
    // marker when others are removed. The handlers copy that id because the row itself is gone
    // once the render call returns.
    return pui::div()
        .id(pui::ElementId("marker-row-" + std::to_string(row.id)))
        .flex_row()
        .items_center()
        .h(pui::px(32))
        .px(8)
        .gap(8)
        .rounded(6)
        .cursor(pui::Cursor::PointingHand)
        .hover([hover = colours.hover](pui::Style s) {
            s.background.solid = hover;
            return s;
        })
        .child(pui::div()
                   .w(pui::px(80))
                   .flex_shrink(0)
                   .text_size(12)
                   .line_height(16)
                   .font_family("Menlo")
                   .child(row.timecode))
        .child(pui::div()
                   .flex_1()
                   .min_w(pui::px(0))
                   .text_size(13)
                   .line_height(18)
                   .whitespace_nowrap()
                   .overflow_hidden()
                   .text_ellipsis()
                   .child(row.name))
        .child(
            ui::widgets::IconButton(pui::ElementId("marker-del-" + std::to_string(row.id)), "trash")
                .tooltip(std::string(ui::app_texts(AppText::delete_marker)))
                .on_click(dispatching<pui::ClickEvent>(
                    [id = row.id](const pui::ClickEvent&) { return vantor_edits::DeleteMarker(id); }))
                .render(cx.window, cx.app()))
        .on_click(dispatching<pui::ClickEvent>(
            [id = row.id](const pui::ClickEvent&) { return vantor_edits::PickMarker(id); }));
}

}  // namespace

pui::AnyElement render_marker_list(EditorCx& cx) {
    const std::optional<std::vector<MarkerRow>> rows = marker_rows(cx.editor);
    if (!rows) return pui::div();
    if (rows->empty())
        return render_inspector_placeholder(cx.window, cx.app(), markers_placeholder);
    // Worked out once and shared by all the rows of this render.
    const timeline::ViewColours colours = timeline::view_colours(ui::theme_colours(cx.app()));
    pui::Div list = pui::div().flex_col().gap(2).p(8);
    for (const MarkerRow& row : *rows) list = std::move(list).child(marker_row(cx, row, colours));
    return list;
}

}  // namespace vantor_app::editor::panels
