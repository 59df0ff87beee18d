// The actions that carry a control's edit: each has its row in the editor's table, none comes
// from a key map's JSON, and one dispatched in the editor window runs its command.

#include <gtest/gtest.h>

#include <string>

#include "editor_commands_fixture.hpp"
#include "platform/ui/action.hpp"
#include "vantor_app/editor/state/control_actions.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;

// Checks both directions: each registered action with the prefix has a payload row, and each
// payload row names a registered action with the prefix. Adding one without the other fails here.
TEST(ControlActions, EachHasARowAndRefusesJson) {
    std::size_t kinds = 0;
    for (const pui::ActionDescriptor& kind : pui::action_registry().descriptors()) {
        if (!kind.name.starts_with("vantor_edits::")) continue;
        ++kinds;
        EXPECT_TRUE(editor_action_handlers().find_payload(kind.type)) << kind.name;
        // No input, an empty object, plausible fields and broken JSON all give the same message,
        // so the refusal does not depend on what the input holds.
        for (const std::string_view input : {"", "{}", "{\"clip\": 7, \"look\": 3}", "[1"}) {
            const pui::ActionBuild built = pui::action_registry().build(kind.name, input);
            ASSERT_FALSE(built.has_value()) << kind.name << " from " << input;
            EXPECT_EQ(built.error(), std::string(kind.name) +
                                         " carries a control's edit and cannot be built from JSON");
        }
    }
    // If the prefix matched nothing, the loop above would pass without checking a single action.
    EXPECT_GT(kinds, 0u);
    for (const EditorPayloadRow& row : editor_action_handlers().payload_rows()) {
        const pui::ActionDescriptor* kind = pui::action_registry().find(row.action);
        ASSERT_TRUE(kind);
        EXPECT_TRUE(kind->name.starts_with("vantor_edits::")) << kind->name;
    }
}

TEST(ControlActions, EqualOnlyWithTheSameEdit) {
    EXPECT_TRUE(vantor_edits::PickLook(7, 3).equals(vantor_edits::PickLook(7, 3)));
    EXPECT_FALSE(vantor_edits::PickLook(7, 3).equals(vantor_edits::PickLook(7, 4)));
    EXPECT_FALSE(vantor_edits::PickLook(7, 3).equals(vantor_edits::PickLook(8, 3)));
    // The numbers are the same, 7 and 3, but the action types differ, and that alone makes them
    // unequal.
    EXPECT_FALSE(vantor_edits::SetLookAmount(7, 3).equals(vantor_edits::PickLook(7, 3)));
    EXPECT_TRUE(vantor_edits::PickEffect("blur.gaussian").equals(vantor_edits::PickEffect("blur.gaussian")));
    EXPECT_FALSE(vantor_edits::PickEffect("blur.gaussian").equals(vantor_edits::PickEffect("vignette")));
}

// A look picked and its strength set through the window reach the clip as the tiles' clicks do.
TEST(ControlActions, DispatchedInTheWindowTheyRunTheirCommands) {
    testing::ProjectBuilder b;
    b.add(2, 7, {0, 1}, {4, 1});
    testing::CommandWindow f(b);
    // Searches the current sequence afresh on each call and returns null when clip 7 or its look
    // effect is absent. The pointer leads into the project, so call it again after an edit instead
    // of keeping the result.
    const auto look_effect = [&]() -> const document::Effect* {
        for (const auto& track : *f.sequence().video_tracks)
            for (const document::ClipRef c : track->clips)
                if (c->id == 7)
                    for (const document::Effect& e : *c->effects)
                        if (e.kind == "color.look") return &e;
        return nullptr;
    };
    f.w.window->settle();
    // Both actions go out before the window settles again. The one color.look effect must then
    // hold both values, look 3 from the first and amount 40 from the second.
    f.w.window->window().dispatch_action(vantor_edits::PickLook(7, 3));
    f.w.window->window().dispatch_action(vantor_edits::SetLookAmount(7, 40));
    f.w.window->settle();
    // Stops the test when no effect was added, since the next lines dereference the result.
    ASSERT_TRUE(look_effect());
    EXPECT_EQ(look_effect()->params.at("look"), document::Param::number(3));
    EXPECT_EQ(look_effect()->params.at("amount"), document::Param::number(40));
}

}  // namespace
}  // namespace vantor_app::editor
