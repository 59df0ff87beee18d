// The tool palette's tools by interface mode and its controls.

#include "vantor_app/editor/views/tool_palette.hpp"

#include <gtest/gtest.h>

#include "editor_window_fixture.hpp"
#include "ui/theme/advanced_mode.hpp"

namespace vantor_app::editor {
namespace {

// The simple mode shows two of the advanced mode's ten tools, and the order counts because
// positions are indexes into the list shown.
TEST(ToolPalette, ToolsByMode) {
    const auto order = [](bool advanced) {
        std::vector<EditorTool> tools;
        for (const PaletteTool& t : shown_tools(advanced)) tools.push_back(t.tool);
        return tools;
    };
    using T = EditorTool;
    EXPECT_EQ(order(false), (std::vector{T::Select, T::Razor}));
    EXPECT_EQ(order(true),
              (std::vector{T::Select, T::TrackSelectForward, T::RippleEdit, T::RollingEdit,
                           T::RateStretch, T::Razor, T::Slip, T::Slide, T::Hand, T::Type}));
    // Razor is at 1 in the simple list and at 5 in the advanced one. Slip is not shown in the
    // simple mode, so its position falls back to 0, where Select stands.
    const struct {
        bool advanced;
        EditorTool tool;
        std::size_t position;
    } cases[] = {{false, T::Slip, 0},
                 {false, T::Razor, 1},
                 {true, T::Razor, 5},
                 {true, T::Type, 9},
                 {true, T::Select, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(selected_tool_position(shown_tools(c.advanced), c.tool), c.position)
            << int(c.tool);
    // Read from the full list, not the one filtered by mode; the expected name holds only while
    // the interface language is English.
    EXPECT_EQ(ui::app_texts(palette_tools()[5].name), "Split");
    EXPECT_EQ(palette_tools()[5].key, "c");
}

// Ten advanced tools give only eight controls, so tools and controls are not one to one. An open
// document makes no difference in either mode.
TEST(ToolPalette, FiveControlsInTheSimpleModeAndEightInTheAdvanced) {
    const struct {
        bool advanced;
        bool document;
        std::size_t controls;
    } cases[] = {{false, true, 5}, {true, true, 8}, {true, false, 8}, {false, false, 5}};
    for (const auto& c : cases) {
        testing::EditorWindow w;
        // The mode is set before rendering, as the controls are counted from that single render.
        ui::set_advanced_mode(c.advanced, w.app());
        if (c.document) w.open(testing::small_project());
        std::size_t controls = 0;
        w.run([&](EditorCx& cx) { controls = render_tool_palette(cx).size(); });
        EXPECT_EQ(controls, c.controls) << c.advanced << c.document;
    }
}

}  // namespace
}  // namespace vantor_app::editor
