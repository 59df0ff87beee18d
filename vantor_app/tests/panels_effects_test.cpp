// The effects inspector: the listed effects and their sections, the page's choice of content,
// and the effect commands.

#include <gtest/gtest.h>

#include "panel_probe.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/commands/effect_commands.hpp"
#include "vantor_app/editor/panels/effects_inspector.hpp"

namespace vantor_app::editor::panels {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::clip_in;
using testing::EditorWindow;
using testing::history_steps;
namespace doc = document;
using doc::Interpolation;

doc::Effect effect(std::uint64_t id, std::string kind, doc::ParamMap params = {}) {
    return {id, std::move(kind), true, std::move(params)};
}

TEST(EffectsInspector, ListedEffectsLeaveOutTheColourPanelsKinds) {
    doc::Clip clip = doc::Clip::create(7, doc::MediaSource{100}, {0, 1}, {4, 1});
    doc::ParamMap blur;
    blur["strength"] = doc::Param{doc::Value(0.0),
                                  {{{0, 1}, 0.0, Interpolation::Linear, {}, {}},
                                   {{2, 1}, 1000.0, Interpolation::Linear, {}, {}}}};
    doc::make_mut(clip.effects) = {effect(1, "color.look"), effect(2, "blur.gaussian", blur),
                                   effect(3, "color.basic"), effect(4, "color.lut"),
                                   effect(5, "no.such.kind")};
    const std::vector<EffectSection> sections = effect_sections(clip, {1, 1});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].id, 2u);
    EXPECT_EQ(sections[1].title, "Light and colour");
    ASSERT_FALSE(sections[0].params.empty());
    const EffectParamRow& strength_row = sections[0].params[0];
    EXPECT_EQ(strength_row.slider_id, "fxp-2-" + strength_row.name);
    EXPECT_EQ(strength_row.keyframe_id, "fxk-2-" + strength_row.name);
    EXPECT_EQ(strength_row.name, "strength");
    EXPECT_TRUE(strength_row.animated);
    EXPECT_EQ(strength_row.value, 100);          // 500 at 1 s, held to the range
    EXPECT_EQ(listed_effects(clip).size(), 3u);  // the unknown kind is listed, then skipped

    doc::Clip colour_only = doc::Clip::create(8, doc::MediaSource{100}, {0, 1}, {4, 1});
    doc::make_mut(colour_only.effects) = {effect(1, "color.look"), effect(2, "color.curves")};
    EXPECT_TRUE(listed_effects(colour_only).empty());
}

doc::Project effects_project() {
    ProjectBuilder b;
    doc::ClipBody& clip = b.clip(2, 7, {0, 1}, {4, 1});
    doc::make_mut(clip.effects) = {effect(11, "blur.gaussian"), effect(12, "color.basic")};
    b.clip(2, 8, {5, 1}, {2, 1});
    doc::make_mut(b.clip(3, 9, {0, 1}, {2, 1}).effects) = {effect(13, "color.look")};
    return b.build();
}

TEST(EffectCommands, SwitchMoveRemoveAndParameters) {
    EditorWindow w;
    w.open(effects_project());
    const std::size_t before = history_steps(w);
    w.run([](EditorCx& cx) { on_effect_move_up(cx, 7, 11); });  // already first
    EXPECT_EQ(history_steps(w), before);
    w.run([](EditorCx& cx) {
        on_effect_move_up(cx, 7, 12);
        on_effect_enabled_toggle(cx, 7, 11, false);
        update_editor_effect_param(cx, 7, 11, "strength", {1, 1}, 20);
    });
    const auto& effects = *clip_in(w, 7).effects;
    EXPECT_EQ(effects[0].id, 12u);
    EXPECT_FALSE(effects[1].enabled);
    EXPECT_EQ(effects[1].params.at("strength"), doc::Param::number(20));
    w.run([](EditorCx& cx) { on_effect_keyframe_toggle(cx, 7, 11, "strength", {1, 1}); });
    ASSERT_EQ(clip_in(w, 7).effects->at(1).params.at("strength").keys.size(), 1u);
    w.run([](EditorCx& cx) { on_effect_keyframe_toggle(cx, 7, 11, "strength", {1, 1}); });
    EXPECT_TRUE(clip_in(w, 7).effects->at(1).params.at("strength").keys.empty());
    w.run([](EditorCx& cx) { on_effect_remove(cx, 7, 12); });
    ASSERT_EQ(clip_in(w, 7).effects->size(), 1u);
    const auto& history = w.editor().active_document()->edits.history;
    EXPECT_EQ(doc::history::label_text(history.steps()[history.current()].label), "Remove effect");
    const std::size_t now = history_steps(w);
    w.run([](EditorCx& cx) { on_effect_remove(cx, 7, 99); });
    EXPECT_EQ(history_steps(w), now);
}

TEST(EffectsInspector, ContentBySelection) {
    const struct {
        std::vector<std::uint64_t> clips;
        std::optional<std::uint64_t> transition;
        bool advanced;
        std::vector<const char*> shown;
        std::vector<const char*> absent;
    } cases[] = {
        {{}, std::nullopt, false, {"no-clip"}, {"no-effects"}},
        {{8}, std::nullopt, false, {"no-effects"}, {"no-clip"}},
        {{9}, std::nullopt, false, {"no-effects"}, {}},
        {{7},
         std::nullopt,
         false,
         {"stack-11", "stack-12", "fx-on-11", "fx-up-12", "fx-remove-11"},
         {"fxk-11-strength_row"}},
        {{7}, std::nullopt, true, {"stack-11"}, {}},
        {{7}, 500, false, {}, {"stack-11", "no-clip"}},
    };
    for (const auto& c : cases) {
        EditorWindow w(shell::RecentFiles{}, true);
        ui::set_advanced_mode(c.advanced, w.app());
        w.open(effects_project());
        w.run([&](EditorCx& cx) {
            cx.editor.active_document()->edits.selection.clips = c.clips;
            cx.editor.active_document()->edits.selection.transition = c.transition;
        });
        testing::PanelProbe probe(w, [](EditorCx& cx) { return render_effects_inspector(cx); });
        for (const char* id : c.shown) EXPECT_TRUE(probe.has(id)) << id;
        for (const char* id : c.absent) EXPECT_FALSE(probe.has(id)) << id;
    }
}

}  // namespace
}  // namespace vantor_app::editor::panels
