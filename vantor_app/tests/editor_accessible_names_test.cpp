// What a screen reader finds in the editor to cut with: each media card and each timeline clip
// as a named button (a clip described by its span and track, selected with the clip), the
// timecode under the viewer as the "Go to a time" button that reads the playhead, the level
// meter with its value, and the title's text field by name.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor_commands_fixture.hpp"
#include "panel_dump.hpp"
#include "vantor_app/editor/commands/media_commands.hpp"
#include "vantor_app/editor/commands/title_add.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using testing::CommandWindow;
using testing::ProjectBuilder;
using testing::Time;

const pui::AccessibilityNode* named(const pui::AccessibilityTree& tree, pui::Role role,
                                    std::string_view label,
                                    std::string_view description = {}) {
    for (const pui::AccessibilityNode& node : tree.nodes())
        if (node.props.role == role && node.props.label == label &&
            node.props.description.starts_with(description))
            return &node;
    return nullptr;
}

TEST(EditorAccessibleNames, CardsClipsTimecodeAndMeterAreNamed) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5}, "Opening");
    b.add(2, 11, Time{5}, Time{3}, "Closing");
    CommandWindow f(b);
    f.select_clips({11});
    f.run([](EditorCx& cx) {
        cx.editor.active_document()->playhead = Time{6};
        cx.notify();
    });
    f.w.window->resize({1440, 900});  // wide enough for the level meter beside the transport
    f.w.window->settle();
    const std::shared_ptr<const pui::AccessibilityTree>& tree =
        f.w.window->window().accessibility_tree();
    ASSERT_TRUE(tree);

    struct Case {
        pui::Role role;
        const char* label;
        const char* description;
        std::optional<bool> selected;
    };
    for (const Case& c : {Case{pui::Role::Button, "shot.mov", "", std::nullopt},
                          Case{pui::Role::Button, "Opening", "0:00 to 0:05 on V1", false},
                          Case{pui::Role::Button, "Closing", "0:05 to 0:08 on V1", true},
                          Case{pui::Role::Button, "Go to a time", "00:00:06:00", std::nullopt}}) {
        SCOPED_TRACE(c.label);
        const pui::AccessibilityNode* node = named(*tree, c.role, c.label, c.description);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->props.description, c.description);
        EXPECT_EQ(node->props.selected, c.selected);
        EXPECT_GT(node->bounds.size.width, 0);
    }
    // The clip's node lies over the clip, below the ruler and right of the track headers.
    const pui::AccessibilityNode* closing = named(*tree, pui::Role::Button, "Closing");
    const pui::AccessibilityNode* opening = named(*tree, pui::Role::Button, "Opening");
    ASSERT_TRUE(closing && opening);
    EXPECT_GT(closing->bounds.origin.x, opening->bounds.origin.x + opening->bounds.size.width - 4);
    EXPECT_NEAR(closing->bounds.origin.y, opening->bounds.origin.y, 0.5);

    const pui::AccessibilityNode* meter = named(*tree, pui::Role::Generic, "Sound level");
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->props.value, 0.0) << "silent while stopped";
}

TEST(EditorAccessibleNames, TheTitlesTextFieldIsNamed) {
    CommandWindow f(ProjectBuilder{});
    f.command(on_new_title);
    f.w.window->settle();
    const auto& tree = f.w.window->window().accessibility_tree();
    ASSERT_TRUE(tree);
    const pui::AccessibilityNode* field = named(*tree, pui::Role::TextInput, "Title text");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->props.value_text, "Your title");
}

// The shared search field of the left panel, and the editor's choices of segments by what they
// choose (the media panel's kind of media shown while one kind is picked).
TEST(EditorAccessibleNames, TheSearchFieldAndTheEditorsChoicesAreNamed) {
    ProjectBuilder b;
    b.add(2, 10, Time{0}, Time{5}, "Opening");
    CommandWindow f(b);
    f.w.window->resize({1440, 900});
    f.run([](EditorCx& cx) { on_media_filter_click(cx, 1); });
    f.w.window->settle();
    const auto tree = f.w.window->window().accessibility_tree();
    ASSERT_TRUE(tree);
    EXPECT_NE(named(*tree, pui::Role::TextInput, "Search"), nullptr);
    const auto& dump = f.w.window->dump();
    for (const auto& [id, name] : {std::pair{"workspace", "Workspace"}, {"tools", "Tools"},
                                   {"mode-switch", "Interface"}, {"media-kind", "Kind of media"}}) {
        SCOPED_TRACE(id);
        const base::JsonObject* group = testing::dump_node(dump, id);
        EXPECT_EQ(pui::dump_accessible_text(group, "role"), "radio group");
        EXPECT_EQ(pui::dump_accessible_text(group, "label"), name);
    }
}

}  // namespace
}  // namespace vantor_app::editor
