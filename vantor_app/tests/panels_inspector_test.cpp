// The right-hand inspector: its tab row by mode, the workspaces' pages, and the marker list.

#include <gtest/gtest.h>

#include "panel_probe.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/markers.hpp"
#include "vantor_app/editor/views/panels/inspector.hpp"
#include "vantor_app/editor/views/panels/marker_list.hpp"

namespace vantor_app::editor::panels {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::EditorWindow;
namespace doc = document;

// settle_inspector_tab returns the position to show and may rewrite the byte. Markers in the
// simple mode does both: 3 becomes 0. An unknown byte, such as 4 or 9, shows position 0 but is
// left as it was.
TEST(InspectorTabs, SimpleModeResetsMarkersAndUnknownBytesShowTheClipPage) {
    const struct {
        std::uint8_t byte;
        bool advanced;
        std::size_t position;
        std::uint8_t after;
    } cases[] = {{3, false, 0, 0}, {3, true, 3, 3},  {2, false, 2, 2},
                 {4, true, 0, 4},  {9, false, 0, 9}, {1, true, 1, 1}};
    for (const auto& c : cases) {
        // The byte is copied first because the call changes its argument and the table is const.
        std::uint8_t tab = c.byte;
        EXPECT_EQ(settle_inspector_tab(tab, c.advanced), c.position) << int(c.byte);
        EXPECT_EQ(tab, c.after) << int(c.byte);
    }
    // The reset is lasting: once the simple mode has turned 3 into 0, going back to the advanced
    // mode finds 0 and can't bring Markers back.
    std::uint8_t tab = 3;
    settle_inspector_tab(tab, false);
    EXPECT_EQ(settle_inspector_tab(tab, true), 0u);  // it stays on Clip
    // The simple mode's row has three entries, and the advanced mode's ends with Markers.
    EXPECT_EQ(inspector_tab_entries(false).size(), 3u);
    EXPECT_EQ(inspector_tab_entries(true).back().label, ui::AppText::panel_markers);
}

// Markers at 1/2 s and 2 s in a 30000/1001 drop-frame sequence.
doc::Project marker_project() {
    ProjectBuilder b({30000, 1001});
    // Drop-frame counting is a flag of its own on the sequence, set besides the 30000/1001 rate.
    b.sequence().video.drop_frame = true;
    b.marker({1, 2}, "Start");
    b.marker({2, 1}, "");
    return b.build();
}

// The SMPTE drop-frame timecode of the frame holding t, by Python's fractions.
std::string python_drop_frame(Time t) {
    // Ten minutes of drop-frame time hold 17982 frames, 18 fewer than 18000, since two numbers are
    // skipped in nine of the ten minutes. For 61 s the frame is 1828; one skip adds 2, and 1830
    // prints as 00:01:01;00. The test for m >= 2 matters because Python's // rounds down, so a
    // smaller m would give -1 and take 2 away.
    return testing::python_line(
        "from fractions import Fraction as F; import math; "
        "n = math.floor(F(" +
        std::to_string(t.num) + ", " + std::to_string(t.den) +
        ") * F(30000, 1001)); d = n // 17982; m = n % 17982; "
        "n += 18 * d + (2 * ((m - 2) // 1798) if m >= 2 else 0); "
        "print(f'{n // 108000:02d}:{n // 1800 % 60:02d}:{n // 30 % 60:02d};{n % 30:02d}')");
}

TEST(MarkerList, RowsShowDropFrameTimecodes) {
    EditorWindow w;
    w.open(marker_project());
    const auto rows = marker_rows(w.editor());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    // The row shows the frame that holds the time: 0.5 s is 14.985 frames, so 14, and 2 s is 59.94
    // frames, so 59, written as 01;29.
    EXPECT_EQ((*rows)[0].timecode, "00:00:00;14");
    EXPECT_EQ((*rows)[1].timecode, "00:00:01;29");
    EXPECT_EQ((*rows)[0].name, "Start");
    const doc::Sequence& sequence =
        *(*w.editor().active_document()->project().timeline.sequences)[0];
    // Besides the two markers, the times lie past a skipped minute (61 s), past an hour (3601 s)
    // and in the last second before a tenth minute (599 s), where nine skips have added up.
    for (const Time t : {Time{1, 2}, Time{2, 1}, Time{61, 1}, Time{3601, 1}, Time{599, 1}})
        EXPECT_EQ(marker_timecode(sequence, t), python_drop_frame(t)) << t.num;
}

TEST(MarkerList, PickTwiceKeepsTheRevisionAndDeleteLeavesThePlaceholder) {
    EditorWindow w(shell::RecentFiles{}, true);
    ui::set_advanced_mode(true, w.app());
    w.open(marker_project());
    // Tab 3 holds only because the advanced mode was set above; in the simple mode the first
    // drawing would reset it.
    w.run([](EditorCx& cx) { cx.editor.inspector_tab = 3; });
    testing::PanelProbe probe(w, [](EditorCx& cx) { return render_inspector(cx); });
    // The ids are read from the rows before anything is deleted, as the later steps still need
    // them.
    const std::uint64_t first = (*marker_rows(w.editor()))[0].id;
    const std::uint64_t second = (*marker_rows(w.editor()))[1].id;
    const std::string row = "marker-row-" + std::to_string(first);
    ASSERT_TRUE(probe.has(row));
    EXPECT_TRUE(probe.has("marker-del-" + std::to_string(second)));
    probe.click(row);
    const OpenDocument& tab = *w.editor().active_document();
    EXPECT_EQ(tab.edits.selection.marker, first);
    // The seek rounds to the nearest frame while the timecode rounds down: 14.985 becomes frame
    // 15, and 15 * 1001 / 30000 is 1001/2000 s, although the row reads ;14.
    EXPECT_EQ(tab.playhead, (Time{1001, 2000})) << "a seek to the frame nearest 0.5 s";
    // Taken after the first click, so the second one must leave the revision as it is: the marker
    // is already selected and the playhead already there.
    const std::uint64_t revision = tab.view_revision();
    probe.click(row);
    EXPECT_EQ(w.editor().active_document()->view_revision(), revision);

    // Both markers go through the handler itself. With the list empty, the page falls back to the
    // "no-clip" placeholder.
    w.run([&](EditorCx& cx) {
        on_marker_delete(cx, first);
        on_marker_delete(cx, second);
    });
    probe.window->settle();
    EXPECT_TRUE(probe.has("no-clip"));
    // history.current() indexes the list of steps, so this reads the label of the step in effect,
    // the second delete.
    const auto& history = w.editor().active_document()->edits.history;
    EXPECT_EQ(doc::history::label_text(history.steps()[history.current()].label), "Delete marker");
}

// Only the Edit workspace shows the tab row. The project has no selection and no markers, so each
// Edit and Colour case ends at the placeholder, while Audio offers to add a track.
TEST(Inspector, WorkspacesAndTabs) {
    const struct {
        EditorWorkspace workspace;
        bool advanced;
        std::uint8_t tab;
        const char* shown;
        bool tabs;
    } cases[] = {{EditorWorkspace::Edit, false, 0, "no-clip", true},
                 {EditorWorkspace::Edit, false, 3, "no-clip", true},
                 {EditorWorkspace::Edit, true, 3, "no-clip", true},
                 {EditorWorkspace::Colour, false, 0, "no-clip", false},
                 {EditorWorkspace::Audio, false, 0, "add-audio-track", false}};
    for (const auto& c : cases) {
        EditorWindow w(shell::RecentFiles{}, true);
        ui::set_advanced_mode(c.advanced, w.app());
        w.open(ProjectBuilder().build());
        w.run([&](EditorCx& cx) {
            cx.editor.workspace = c.workspace;
            cx.editor.inspector_tab = c.tab;
        });
        testing::PanelProbe probe(w, [](EditorCx& cx) { return render_inspector(cx); });
        EXPECT_TRUE(probe.has("right-scroll"));
        EXPECT_EQ(probe.has("right-tabs"), c.tabs);
        EXPECT_TRUE(probe.has(c.shown)) << c.shown;
        // Drawing alone writes the reset back into the editor's state; no click or command is
        // needed.
        if (!c.advanced && c.tab == 3) {
            EXPECT_EQ(w.editor().inspector_tab, 0);
        }
    }
}

}  // namespace
}  // namespace vantor_app::editor::panels
