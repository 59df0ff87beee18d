// The effects inspector: the listed effects and their sections, the page's choice of content,
// the effect commands, and the transition panel (its model, its rows in a window, each
// control's undo step and saved value, its controls' accessible names and its pictures).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "document/project_json.hpp"
#include "golden_picture.hpp"
#include "panel_dump.hpp"
#include "panel_probe.hpp"
#include "platform/kit/init.hpp"
#include "project_builder.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "ui/theme/appearance.hpp"
#include "vantor_app/editor/commands/effect_commands.hpp"
#include "vantor_app/editor/views/panels/effects_inspector.hpp"

namespace vantor_app::editor::panels {
namespace {

using ai::testing::ProjectBuilder;
using base::Time;
using testing::clip_in;
using testing::EditorWindow;
using testing::history_steps;
namespace doc = document;
namespace pui = platform::ui;
using doc::Interpolation;

// Checks the inspector at three depths: the plain models built from a clip or a transition, the
// commands that edit effects, and the rendered page. Small builders make the projects, in which
// clip 7 carries effect 11 and the transition has id 500; the tests find rows by ids that contain
// these numbers. The page is drawn by a probe window that reads the state of an editor window, so
// the project is opened and the selection set before the probe is made. Edits are judged by the
// number of undo steps, the label of the current step and the value that reaches the saved
// project.
doc::Effect effect(std::uint64_t id, std::string kind, doc::ParamMap params = {}) {
    return {id, std::move(kind), true, std::move(params)};
}

// Of the five effects, the look and the lut are dropped from the list, while color.basic stays.
// That leaves ids 2, 3 and 5 as listed, and 2 and 3 as sections, because the unknown kind gets no
// section.
TEST(EffectsInspector, ListedEffectsLeaveOutTheColourPanelsKinds) {
    doc::Clip clip = doc::Clip::create(7, doc::MediaSource{100}, {0, 1}, {4, 1});
    doc::ParamMap blur;
    blur["strength"] = doc::Param{doc::Value(0.0),
                                  {{{0, 1}, 0.0, Interpolation::Linear, {}, {}},
                                   {{2, 1}, 1000.0, Interpolation::Linear, {}, {}}}};
    // The effects list is held through a shared handle, so make_mut is the way to a version that
    // can be written.
    doc::make_mut(clip.effects) = {effect(1, "color.look"), effect(2, "blur.gaussian", blur),
                                   effect(3, "color.basic"), effect(4, "color.lut"),
                                   effect(5, "no.such.kind")};
    // The time matters for the animated strength: at 1 s the line from 0 at 0 s to 1000 at 2 s is
    // halfway.
    const std::vector<EffectSection> sections = effect_sections(clip, {1, 1});
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].id, 2u);
    EXPECT_EQ(sections[1].title, "Light and colour");
    // Stops the test on an empty list, before params[0] is read below.
    ASSERT_FALSE(sections[0].params.empty());
    const EffectParamRow& strength_row = sections[0].params[0];
    // Slider and keyframe ids join a prefix, the effect's id and the parameter's name, here
    // fxp-2-strength and fxk-2-strength, so two effects with the same parameter keep separate ids.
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

// Gives the page three different clips: 7 has two listed effects, 8 has none, and 9 has only a
// colour panel kind, which the page treats like no effects at all.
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
    // A move that changes nothing must not add an undo step.
    w.run([](EditorCx& cx) { on_effect_move_up(cx, 7, 11); });  // already first
    EXPECT_EQ(history_steps(w), before);
    // The order goes from 11, 12 to 12, 11, so effect 11 is at index 1 from here on. The strength
    // has no keyframes yet, so the edit at 1 s sets the plain value 20.
    w.run([](EditorCx& cx) {
        on_effect_move_up(cx, 7, 12);
        on_effect_enabled_toggle(cx, 7, 11, false);
        update_editor_effect_param(cx, 7, 11, "strength", {1, 1}, 20);
    });
    // This reference serves the three checks below. After each later edit the list is fetched
    // again, since an edit may put a new list in its place.
    const auto& effects = *clip_in(w, 7).effects;
    EXPECT_EQ(effects[0].id, 12u);
    EXPECT_FALSE(effects[1].enabled);
    EXPECT_EQ(effects[1].params.at("strength"), doc::Param::number(20));
    // The same call twice at the same time is a round trip: the first adds a key at 1 s, the
    // second finds it there and takes it away.
    w.run([](EditorCx& cx) { on_effect_keyframe_toggle(cx, 7, 11, "strength", {1, 1}); });
    ASSERT_EQ(clip_in(w, 7).effects->at(1).params.at("strength").keys.size(), 1u);
    w.run([](EditorCx& cx) { on_effect_keyframe_toggle(cx, 7, 11, "strength", {1, 1}); });
    EXPECT_TRUE(clip_in(w, 7).effects->at(1).params.at("strength").keys.empty());
    w.run([](EditorCx& cx) { on_effect_remove(cx, 7, 12); });
    ASSERT_EQ(clip_in(w, 7).effects->size(), 1u);
    const auto& history = w.editor().active_document()->edits.history;
    // The label is read at the history's current position, which is the step just made.
    EXPECT_EQ(doc::history::label_text(history.steps()[history.current()].label), "Remove effect");
    const std::size_t now = history_steps(w);
    // No effect has id 99: the command leaves the history alone instead of adding an empty step.
    w.run([](EditorCx& cx) { on_effect_remove(cx, 7, 99); });
    EXPECT_EQ(history_steps(w), now);
}

// Each row gives a selection and the ids that must or must not be on the page. Clip 9 shows the
// same message as the bare clip 8. In the last row transition 500 does not exist in this project,
// yet its selection still keeps clip 7's effects and the no-clip message off the page.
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
        // A new window for each case, so that no selection or mode carries over from the case
        // before.
        EditorWindow w(shell::RecentFiles{}, true);
        // The mode is set before the probe draws, so the first drawing already follows it.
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

// The id is fixed at 500 and the time at 4 s, where the clips of transition_project meet. Without
// a direction the parameter is left out altogether, which is a different case from a stored 0.
doc::Transition transition(doc::TransitionKind kind, Time duration,
                           std::optional<doc::Param> direction = std::nullopt) {
    doc::Transition t{500, std::move(kind), {4, 1}, duration, doc::TransitionAlignment::Center, {}};
    if (direction) t.params["direction"] = *direction;
    return t;
}

TEST(TransitionPanel, HeadingLengthDirectionAndKindRow) {
    using enum doc::TransitionType;
    // Not a number fails every range comparison, and converting it to an integer is undefined, so
    // it cannot be left to the clamping that handles 7 and -1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The three readings differ on purpose: the plain value is 0, the key at 0 s is 1 and the key
    // at 1 s is 3. The expected direction 1 therefore proves that the keys are read, and read at
    // time 0.
    const doc::Param keyed{doc::Value(0.0),
                           {{{0, 1}, 1.0, Interpolation::Linear, {}, {}},
                            {{1, 1}, 3.0, Interpolation::Linear, {}, {}}}};
    const struct {
        const char* name;
        doc::Transition transition;
        const char* heading;
        // The length in seconds as stored, so {5, 2} gives 2.5. It is not cut to the slider's
        // range: 7 s stays 7.
        double seconds;
        // 0 is left, 1 right, 2 up and 3 down. Fractions are dropped (2.7 gives 2) and values
        // outside are held to the ends (7 gives 3, -1 gives 0). A wipe with no stored direction
        // gives 0, while a crossfade gives no direction even when one is stored.
        std::optional<std::size_t> direction;
        // The index of the marked row in the list of kinds. A kind that has no row falls back to
        // row 0, the crossfade, and takes its heading too.
        std::size_t kind_row;
    } cases[] = {
        {"a wipe", transition({Wipe, {}}, {5, 2}), "Transition: Wipe", 2.5, 0, 3},
        {"push 2.7 is up", transition({Push, {}}, {1, 1}, doc::Param::number(2.7)),
         "Transition: Push", 1, 2, 5},
        {"7 is down", transition({Slide, {}}, {1, 1}, doc::Param::number(7)),
         "Transition: Slide in", 1, 3, 4},
        {"-1 is left", transition({Push, {}}, {1, 1}, doc::Param::number(-1)), "Transition: Push",
         1, 0, 5},
        {"not a number is left", transition({Wipe, {}}, {1, 1}, doc::Param::number(nan)),
         "Transition: Wipe", 1, 0, 3},
        {"true reads 1", transition({Wipe, {}}, {1, 1}, doc::Param{doc::Value(true), {}}),
         "Transition: Wipe", 1, 1, 3},
        {"read at time 0", transition({Wipe, {}}, {1, 1}, keyed), "Transition: Wipe", 1, 1, 3},
        {"a crossfade has no direction",
         transition({CrossDissolve, {}}, {1, 1}, doc::Param::number(2)), "Transition: Crossfade", 1,
         std::nullopt, 0},
        {"longer than the slider", transition({Iris, {}}, {7, 1}), "Transition: Circle", 7,
         std::nullopt, 6},
        {"a kind without a row", transition({Other, "spiral"}, {1, 1}), "Transition: Crossfade", 1,
         std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TransitionPanel panel = transition_panel(c.transition);
        EXPECT_EQ(panel.id, 500u);
        EXPECT_EQ(panel.heading, c.heading);
        // Exact comparison works here because 2.5, 1 and 7 have exact binary forms.
        EXPECT_EQ(panel.seconds, c.seconds);
        EXPECT_EQ(panel.direction, c.direction);
        EXPECT_EQ(panel.kind_row, c.kind_row);
    }
}

// Clips 7 and 8 meet at 4 s on V1 with the transition 500 across the cut; clip 9 on V2.
doc::Project transition_project(doc::Transition t) {
    ProjectBuilder b;
    // Gives the selected clip an effect that the page would list if the transition did not come
    // first.
    doc::make_mut(b.clip(2, 7, {0, 1}, {4, 1}).effects) = {effect(11, "blur.gaussian")};
    b.add(2, 8, {4, 1}, {4, 1});
    b.add(3, 9, {0, 1}, {4, 1});
    // Transitions belong to the track, not to the clips they join, and the list holds shared
    // handles.
    doc::make_mut(b.track(2).transitions).push_back(doc::share(std::move(t)));
    return b.build();
}

// The effects page of a test window with the transition (and clips 7 and 9) selected.
struct TransitionWindow {
    explicit TransitionWindow(doc::Transition t) : w(shell::RecentFiles{}, true) {
        w.open(transition_project(std::move(t)));
        w.run([](EditorCx& cx) {
            // The clips are selected together with the transition, so the page has to choose
            // between them.
            cx.editor.active_document()->edits.selection.clips = {7, 9};
            cx.editor.active_document()->edits.selection.transition = 500;
        });
        // The probe is optional because it can be made only once the project is open and the
        // selection set. It is declared after the window it reads, so it is also destroyed first.
        probe.emplace(w, [](EditorCx& cx) { return render_effects_inspector(cx); });
    }
    const base::JsonValue& dump() {
        // Settling first lets a change made just before the call reach the tree.
        probe->window->settle();
        return probe->window->dump();
    }
    // Bounds are x, y, width and height, so index 1 is the top edge. A missing id records a
    // failure and gives -1, which also fails the caller's check that each row is lower than the
    // last.
    double top(std::string_view id) {
        const auto bounds = testing::dump_bounds(dump(), id);
        EXPECT_TRUE(bounds) << id;
        return bounds ? (*bounds)[1] : -1;
    }
    std::string last_step() {
        const auto& history = w.editor().active_document()->edits.history;
        return std::string(doc::history::label_text(history.steps()[history.current()].label));
    }
    // jq's compact answer for the filter on the tab's project as it is saved.
    std::string saved(const std::string& filter) {
        // Goes through the project writer, so the checks see the saved form and not the value in
        // memory. If writing fails, the empty string matches none of the expected answers.
        const auto value = doc::write_project_value(w.editor().active_document()->project());
        EXPECT_TRUE(value.has_value());
        return value ? testing::jq(*value, filter) : std::string();
    }
    EditorWindow w;
    std::optional<testing::PanelProbe> probe;
};

// Walks the whole project for an object that has id 500 and an alignment, so another kind of
// object with that id is not taken for it. When there is no match, first gives null on the empty
// list, which is what the remove case checks for.
constexpr const char* saved_transition =
    "[.. | objects | select(has(\"alignment\") and .id == 500)] | first";

TEST(TransitionPanel, AWipesRowsTopToBottomAndACrossfadeWithoutDirection) {
    using enum doc::TransitionType;
    TransitionWindow wipe(transition({Wipe, {}}, {5, 2}, doc::Param::number(2.7)));
    EXPECT_FALSE(testing::PanelProbe::find(wipe.dump(), "stack-11")) << "the transition wins";
    EXPECT_FALSE(testing::PanelProbe::find(wipe.dump(), "no-clip"));
    std::vector<std::string> order{"tr-duration-500", "tr-direction-500"};
    for (int i = 0; i < 9; ++i) order.push_back("tr-kind-" + std::to_string(i));
    order.push_back("tr-remove");
    // Starts above the window, so the first row passes at any y from 0 on. Each later row must
    // then be strictly lower, which rules out two of them side by side.
    double above = -1;
    for (const std::string& id : order) {
        const double y = wipe.top(id);
        EXPECT_GT(y, above) << id;
        above = y;
    }
    const std::string all = testing::dump_text(*wipe.dump().as_object());
    // The dump joins texts without a separator, so the heading runs straight into the label of the
    // length row.
    EXPECT_TRUE(all.starts_with("Transition: WipeLength")) << all;
    EXPECT_TRUE(testing::dump_text(wipe.dump(), "tr-duration-500").ends_with("2.5 s"));
    EXPECT_EQ(testing::dump_text(wipe.dump(), "tr-kind-3"), "Wipe");
    EXPECT_TRUE(testing::dump_text(wipe.dump(), "tr-remove").ends_with("Remove transition"));
    for (int i = 0; i < 9; ++i) {
        const base::JsonObject* row =
            testing::dump_node(wipe.dump(), "tr-kind-" + std::to_string(i));
        ASSERT_TRUE(row);
        // A background is the mark of the chosen kind. Checking all nine rows catches a second
        // mark as well as a missing one.
        EXPECT_EQ(testing::dump_has_background(*row), i == 3) << "only the wipe is marked";
    }
    // The number after the slash is the choice's index, so the stored 2.7 selects choice 2.
    EXPECT_EQ(pui::dump_accessible_flag(testing::dump_node(wipe.dump(), "tr-direction-500/2"),
                                        "selected"),
              true)
        << "2.7 is up";

    TransitionWindow crossfade(transition({CrossDissolve, {}}, {1, 1}));
    EXPECT_TRUE(testing::PanelProbe::find(crossfade.dump(), "tr-duration-500"));
    EXPECT_FALSE(testing::PanelProbe::find(crossfade.dump(), "tr-direction-500"));
    const base::JsonObject* first = testing::dump_node(crossfade.dump(), "tr-kind-0");
    ASSERT_TRUE(first);
    EXPECT_TRUE(testing::dump_has_background(*first));

    // Here the selection is moved to id 501, which is not in the project. The page draws neither
    // the transition's rows nor the no-clip message.
    TransitionWindow gone(transition({Wipe, {}}, {1, 1}));
    gone.w.run([](EditorCx& cx) {
        cx.editor.active_document()->edits.selection.transition = 501;
        cx.notify();
    });
    EXPECT_FALSE(testing::PanelProbe::find(gone.dump(), "tr-remove"));
    EXPECT_FALSE(testing::PanelProbe::find(gone.dump(), "no-clip")) << "an empty page";
}

TEST(TransitionPanel, TheControlsNamesAndStates) {
    TransitionWindow t(transition({doc::TransitionType::Push, {}}, {1, 1}, doc::Param::number(1)));
    const struct {
        const char* id;
        const char* role;
        const char* label;
        // Empty means that the control reports no selected state at all, which differs from
        // reporting false.
        std::optional<bool> selected;
    } cases[] = {
        {"tr-duration-500/track", "slider", "Length", std::nullopt},
        {"tr-direction-500", "radio group", "Direction", std::nullopt},
        {"tr-direction-500/0", "radio button", "Left", false},
        {"tr-direction-500/1", "radio button", "Right", true},
        {"tr-direction-500/3", "radio button", "Down", false},
        {"tr-kind-0", "button", "Crossfade", false},
        {"tr-kind-5", "button", "Push", true},
        {"tr-remove", "button", "Remove transition", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const base::JsonObject* node = testing::dump_node(t.dump(), c.id);
        ASSERT_TRUE(node);
        EXPECT_EQ(pui::dump_accessible_text(node, "role"), c.role);
        EXPECT_EQ(pui::dump_accessible_text(node, "label"), c.label);
        EXPECT_EQ(pui::dump_accessible_flag(node, "selected"), c.selected);
    }
    EXPECT_EQ(pui::dump_accessible_text(testing::dump_node(t.dump(), "tr-duration-500/track"),
                                        "value_text"),
              "1 s");
}

// Every case starts from the same wipe of 2.5 s with direction 1, and each act asks for something
// different from that, so one new step is expected each time.
TEST(TransitionPanel, EachControlMakesOneStepAndSavesItsValue) {
    using enum doc::TransitionType;
    const struct {
        const char* name;
        std::function<void(TransitionWindow&)> act;
        const char* label;
        const char* filter;
        const char* saved;
    } cases[] = {
        {"a kind row", [](TransitionWindow& t) { t.probe->click("tr-kind-4"); }, "Transition",
         ".kind", "\"slide\""},
        {"a direction",
         [](TransitionWindow& t) {
             const auto at = t.probe->window->center_of(*t.probe->global_id("tr-direction-500/3"));
             // An ASSERT here leaves only the lambda. The loop's checks still run afterwards and
             // report the step that was not made.
             ASSERT_TRUE(at);
             t.probe->window->simulate_click(*at);
             t.probe->window->settle();
         },
         "Transition", ".params.direction.value", "3"},
        {"a typed length",
         [](TransitionWindow& t) {
             t.probe->click("tr-duration-500/value");
             // cmd-a selects the old text so that typing replaces it, and enter commits. The typed
             // 1.3 is saved as the exact fraction 13/10.
             ASSERT_TRUE(t.probe->window->simulate_keystrokes("cmd-a 1 . 3 enter"));
             t.probe->window->settle();
         },
         "Transition", ".duration", "\"13/10\""},
        {"a length dragged from 3 s to 1 s",
         [](TransitionWindow& t) {
             const auto bounds = testing::dump_bounds(t.dump(), "tr-duration-500/track");
             ASSERT_TRUE(bounds);
             const auto x = [&](double seconds) {
                 // Turns seconds into a point on the track, which runs from 0.1 s at the left edge
                 // to 5 s at the right. For 3 s that is 2.9 / 4.9, about 59% of the width; for 1 s
                 // it is 0.9 / 4.9, about 18%.
                 return float((*bounds)[0] + (*bounds)[2] * (seconds - 0.1) / 4.9);
             };
             const float y = float((*bounds)[1] + (*bounds)[3] / 2);
             platform::ui::TestWindow& window = *t.probe->window;
             window.simulate_mouse_down({x(3), y});
             window.settle();
             // The length passes through 2 s on its way to 1 s, with the window settled after each
             // move. The whole drag must still count as one undo step.
             for (const double seconds : {2.0, 1.0}) {
                 window.simulate_mouse_move({x(seconds), y}, platform::ui::MouseButton::left());
                 window.settle();
             }
             window.simulate_mouse_up({x(1), y});
             window.settle();
         },
         "Transition", ".duration", "\"1\""},
        {"remove", [](TransitionWindow& t) { t.probe->click("tr-remove"); }, "Remove transition",
         ". == null", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransitionWindow t(transition({Wipe, {}}, {5, 2}, doc::Param::number(1)));
        // The typed length needs these bindings for cmd-a and enter to act on the field.
        t.w.app().bind_keys(platform::kit::key_bindings());
        // Counted after the project is open, so whatever opening put in the history is left out.
        const std::size_t before = history_steps(t.w);
        c.act(t);
        EXPECT_EQ(history_steps(t.w), before + 1);
        EXPECT_EQ(t.last_step(), c.label);
        // The filters are chained, so the case's own part starts from the transition object, or
        // from null once it is removed.
        EXPECT_EQ(t.saved(std::string(saved_transition) + " | " + c.filter), c.saved);
    }
}

TEST(TransitionPanel, Pictures) {
    for (const ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark}) {
        TransitionWindow t(
            transition({doc::TransitionType::Wipe, {}}, {5, 2}, doc::Param::number(2)));
        // The appearance changes after the probe has been made, so the window is settled again to
        // be drawn in the new colours before the comparison. Each appearance has its own golden
        // picture, with the name ending in light or dark.
        ui::set_appearance(appearance, t.w.app());
        t.probe->window->settle();
        vantor_app::testing::expect_golden(
            *t.probe->window, std::string("inspector-transition-") +
                                  (appearance == ui::Appearance::Dark ? "dark" : "light"));
    }
}

}  // namespace
}  // namespace vantor_app::editor::panels
