/*
 * Exercises the action registry, keystroke and context parsing, and the keymap built on them.
 * Actions are found by name or type and built from JSON text; a binding pairs a parsed keystroke
 * with a built action and an optional context, and the keymap picks one binding for a pressed key
 * and a path of contexts. Tests that add descriptors use a local registry, the others read the
 * shared one. The keymap tests turn fixture rows into bindings through that shared registry, so
 * the actions named there must already be registered.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "keymap_fixture.hpp"
#include "platform/ui/action.hpp"
#include "platform/ui/keymap.hpp"
#include "test_actions.hpp"

namespace platform::ui {
namespace {

std::size_t count_with_prefix(std::string_view prefix) {
    std::size_t n = 0;
    for (const ActionDescriptor& d : action_registry().descriptors())
        if (d.name.starts_with(prefix)) ++n;
    return n;
}

// Nothing here registers an action: the test finds the shared registry already filled. Both counts
// are exact, so declaring or removing a vantor or shell action means changing the number here.
TEST(ActionRegistry, HoldsEveryDeclaredKindOnceBeforeMain) {
    EXPECT_EQ(count_with_prefix("vantor::"), 104u);
    EXPECT_EQ(count_with_prefix("shell::"), 14u);
    std::set<std::string_view> names;
    std::set<TypeId> types;
    for (const ActionDescriptor& d : action_registry().descriptors()) {
        EXPECT_TRUE(names.insert(d.name).second) << d.name;
        EXPECT_TRUE(types.insert(d.type).second) << d.name;
    }
    // Registration keeps declaration order.
    const ActionDescriptor* first = action_registry().find("vantor::ImportTimeline");
    const ActionDescriptor* last = action_registry().find("vantor::ToggleHelp");
    ASSERT_TRUE(first && last);
    // Comparing the two addresses stands for comparing positions, which holds only while the
    // descriptors lie in one contiguous array.
    EXPECT_LT(first, last);
    EXPECT_EQ(action_registry().find(type_id<vantor::ToggleHelp>()), last);
}

TEST(ActionRegistry, DescriptorsOfFieldLessKinds) {
    const ActionDescriptor* d = action_registry().find("vantor::Undo");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->type, type_id<vantor::Undo>());
    EXPECT_EQ(d->json_schema(), std::nullopt);
    EXPECT_TRUE(d->deprecated_aliases.empty());
    EXPECT_EQ(d->deprecation_message, std::nullopt);
    EXPECT_EQ(d->documentation, std::nullopt);
}

TEST(ActionRegistry, FieldLessKindsBuildFromAnyInput) {
    // The payload is ignored for a kind without fields: even an object with a member, an array or
    // a bare number gives an action equal to a default one.
    for (std::string_view json : {"null", "{}", "{\"a\":1}", "[]", "\"x\"", "3", "true"}) {
        auto built = action_registry().build("vantor::Undo", json);
        ASSERT_TRUE(built.has_value()) << json;
        EXPECT_TRUE((*built)->equals(vantor::Undo{}));
        EXPECT_EQ((*built)->name(), "vantor::Undo");
    }
}

TEST(ActionRegistry, RefusalsCarryTheirText) {
    auto payload = action_registry().build("shell::SetAppearance", "2");
    ASSERT_FALSE(payload.has_value());
    EXPECT_EQ(payload.error(), "shell::SetAppearance cannot be built from JSON");

    auto unknown = action_registry().build("vantor::Nothing", "null");
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error(), "unknown action \"vantor::Nothing\"");
}

// A kind that was renamed: the old name still finds it.
struct Renamed final : ActionOf<Renamed> {
    static constexpr std::string_view action_name = "test::Renamed";
    static constexpr std::string_view deprecated_aliases[] = {"test::OldName"};
    static constexpr std::string_view deprecation_message = "use test::Renamed";
    static constexpr std::string_view documentation = "A renamed test action.";
    static std::optional<std::string> json_schema() { return "{\"type\":\"null\"}"; }
    friend bool operator==(const Renamed&, const Renamed&) { return true; }
};

TEST(ActionRegistry, DescriptorTakesTheKindsOptionalMembers) {
    ActionRegistry registry;
    registry.add(describe_action<Renamed>());
    const ActionDescriptor* d = registry.find("test::OldName");
    ASSERT_TRUE(d);
    // Both names must give the same address: the alias leads to the existing descriptor and does
    // not create a second entry.
    EXPECT_EQ(d, registry.find("test::Renamed"));
    EXPECT_EQ(d->deprecation_message, "use test::Renamed");
    EXPECT_EQ(d->documentation, "A renamed test action.");
    EXPECT_EQ(d->json_schema(), "{\"type\":\"null\"}");
    auto built = registry.build("test::OldName", "null");
    ASSERT_TRUE(built.has_value());
    EXPECT_EQ((*built)->name(), "test::Renamed");
}

TEST(ActionRegistryDeathTest, RepeatedNameAborts) {
    // In this style the child process runs the test again from its start up to the death
    // statement, so the setup below must give the same state each time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ActionRegistry registry;
    registry.add(describe_action<vantor::Undo>());
    ActionDescriptor twin = describe_action<vantor::Redo>();
    // The twin keeps Redo's type and takes only Undo's name, so the abort comes from the name
    // clash alone.
    twin.name = "vantor::Undo";
    EXPECT_DEATH(registry.add(twin), "action name registered twice: vantor::Undo");
}

// An action of another kind is unequal, and within one kind the fields decide; a clone equals its
// source, fields included.
TEST(Action, EqualityCloneAndPayload) {
    vantor::Undo undo;
    EXPECT_TRUE(undo.equals(vantor::Undo{}));
    EXPECT_TRUE(undo.boxed_clone()->equals(undo));
    EXPECT_FALSE(undo.equals(vantor::Redo{}));
    EXPECT_FALSE(vantor::ShowCaptions{}.equals(vantor::WorkspaceCaptions{}));
    EXPECT_FALSE(undo.equals(shell::Quit{}));

    shell::SetAppearance light(1), dark(2);
    EXPECT_TRUE(light.equals(shell::SetAppearance(1)));
    EXPECT_FALSE(light.equals(dark));
    EXPECT_TRUE(dark.boxed_clone()->equals(dark));
    EXPECT_FALSE(dark.equals(shell::Quit{}));
}

struct ParseCase {
    std::string_view text;
    Modifiers modifiers;
    std::string_view key;
};

TEST(Keystroke, ParsesAndRoundTrips) {
    // The last dash can be the key itself: in cmd-- the modifier cmd ends at the first dash and
    // the second is the key, while a lone - is a key without modifiers.
    const ParseCase cases[] = {
        {"cmd--", {.platform = true}, "-"},
        {"\\", {}, "\\"},
        {"shift-backspace", {.shift = true}, "backspace"},
        {"cmd-alt-shift-n", {.alt = true, .shift = true, .platform = true}, "n"},
        {"-", {}, "-"},
        {"+", {}, "+"},
        {"ctrl-fn-f12", {.control = true, .function = true}, "f12"},
        {"cmd-,", {.platform = true}, ","},
        {"'", {}, "'"},
    };
    for (const ParseCase& c : cases) {
        auto parsed = Keystroke::parse(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error();
        EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
        EXPECT_EQ(parsed->key, c.key) << c.text;
        // text() writes modifiers in a fixed order, so only texts already in that order come back
        // unchanged; the two checks after the loop show alt-cmd-h becoming cmd-alt-h and
        // secondary-x becoming cmd-x.
        EXPECT_EQ(parsed->text(), c.text);
    }
    EXPECT_EQ(Keystroke::parse("secondary-x")->text(), "cmd-x");
    EXPECT_EQ(Keystroke::parse("alt-cmd-h")->text(), "cmd-alt-h");
}

TEST(Keystroke, RefusesMalformedTexts) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "invalid keystroke \"\": no key"},
        {"cmd-", "invalid keystroke \"cmd-\": no key"},
        {"super-x", "invalid keystroke \"super-x\": unknown modifier \"super\""},
        {"cmd-cmd-x", "invalid keystroke \"cmd-cmd-x\": repeated modifier \"cmd\""},
        {"cmd-Z", "invalid keystroke \"cmd-Z\": unknown key \"Z\""},
        {"f0", "invalid keystroke \"f0\": unknown key \"f0\""},
        {"f25", "invalid keystroke \"f25\": unknown key \"f25\""},
        {"return", "invalid keystroke \"return\": unknown key \"return\""},
    };
    for (auto [text, error] : cases) {
        auto parsed = Keystroke::parse(text);
        ASSERT_FALSE(parsed.has_value()) << text;
        EXPECT_EQ(parsed.error(), error);
    }
}

TEST(Keystroke, CmdAndCtrlAreOneKey) {
    // The receiver is the binding's keystroke, the argument the pressed one. A pressed ctrl
    // satisfies cmd or ctrl, but the other modifiers must agree: cmd-shift-z asks for a shift that
    // was not pressed.
    Keystroke pressed = *Keystroke::parse("ctrl-z");
    EXPECT_TRUE(Keystroke::parse("cmd-z")->matches(pressed));
    EXPECT_TRUE(Keystroke::parse("ctrl-z")->matches(pressed));
    EXPECT_FALSE(Keystroke::parse("z")->matches(pressed));
    EXPECT_FALSE(Keystroke::parse("cmd-shift-z")->matches(pressed));
}

TEST(ContextPredicate, BareIdentifiersOnly) {
    EXPECT_EQ(ContextPredicate::parse("VantorArea")->text(), "VantorArea");
    EXPECT_TRUE(ContextPredicate::parse("_Input2").has_value());
    // Operators, spaces and a leading digit are refused, so a predicate is a single identifier; a
    // later digit is accepted, as in _Input2.
    for (std::string_view bad : {"", "2Area", "Vantor Area", "a && b", "!Input"}) {
        auto parsed = ContextPredicate::parse(bad);
        ASSERT_FALSE(parsed.has_value()) << bad;
        EXPECT_EQ(parsed.error(), "invalid key context \"" + std::string(bad) + "\"");
    }
}

// Turns table rows into bindings, keeping their order. EXPECT is used because the ASSERT macros
// return without a value and so cannot stand in a function that returns one.
std::vector<KeyBinding> build_rows(std::span<const fixture::BindingRow> rows) {
    std::vector<KeyBinding> bindings;
    for (const fixture::BindingRow& row : rows) {
        auto action = action_registry().build(row.action, "null");
        EXPECT_TRUE(action.has_value()) << row.action;
        std::optional<ContextPredicate> predicate;
        // A row without a context leaves the predicate empty, and such a binding can match even an
        // empty path, as ctrl-q does in the match cases below.
        if (row.context) {
            auto parsed = ContextPredicate::parse(*row.context);
            EXPECT_TRUE(parsed.has_value());
            predicate = *parsed;
        }
        auto binding = KeyBinding::create(row.keystroke, std::move(*action), predicate);
        EXPECT_TRUE(binding.has_value()) << row.keystroke;
        if (binding) bindings.push_back(std::move(*binding));
    }
    return bindings;
}

// The keymap as the program installs it: the kit's own, the shell's six, the editor's 79.
Keymap installed_keymap() {
    // Three separate add_bindings calls give version 3 and fix the positions: the kit's binding at
    // 0, the shell's at 1 to 6, the editor's at 7 to 85.
    Keymap keymap;
    std::vector<KeyBinding> kit;
    kit.push_back(*KeyBinding::create("cmd-z", std::make_unique<input::Undo>(),
                                      *ContextPredicate::parse("Input")));
    keymap.add_bindings(std::move(kit));
    keymap.add_bindings(build_rows(fixture::kShellBindings));
    keymap.add_bindings(build_rows(fixture::kEditorBindings));
    return keymap;
}

TEST(Keymap, InstallsTheTablesInOrder) {
    Keymap keymap = installed_keymap();
    EXPECT_EQ(keymap.version(), 3u);
    ASSERT_EQ(keymap.bindings().size(), 1u + 6u + 79u);
    for (std::size_t i = 0; i < 79; ++i) {
        const KeyBinding& binding = keymap.bindings()[7 + i];
        const fixture::BindingRow& row = fixture::kEditorBindings[i];
        // The keystrokes compare as text, so the table has to spell its modifiers in the order
        // text() writes them.
        EXPECT_EQ(binding.keystroke().text(), row.keystroke);
        EXPECT_EQ(binding.action().name(), row.action);
        EXPECT_EQ(binding.predicate()->text(), *row.context);
    }
    EXPECT_EQ(keymap.bindings()[6].keystroke().text(), "cmd-alt-h");
    EXPECT_FALSE(keymap.bindings()[6].predicate().has_value());

    // Four actions have two keys each.
    for (std::string_view name :
         {"vantor::Delete", "vantor::RippleDelete", "vantor::ZoomIn", "vantor::ToggleHelp"}) {
        auto action = action_registry().build(name, "null");
        EXPECT_EQ(keymap.bindings_for(**action).size(), 2u) << name;
    }
    EXPECT_EQ(keymap.bindings_for(vantor::Undo{}).front()->keystroke().text(), "cmd-z");
    EXPECT_TRUE(keymap.bindings_for(vantor::Nest{}).empty());
}

// The path runs from the outermost context to the innermost, and an action of nullopt means that
// no binding may match.
struct MatchCase {
    std::string_view pressed;
    std::vector<KeyContext> path;
    std::optional<std::string_view> action;
};

// A binding is chosen by how deep in the path its context matches, not by when it was added. With
// ctrl-z on editor, area, input, input::Undo wins because Input lies deepest, although the kit's
// binding was added first. Without Input the editor's Undo matches, and an unnamed innermost
// context does not hide the outer ones. An extra modifier prevents a match: - zooms out, ctrl--
// finds nothing.
TEST(Keymap, DeepestContextWins) {
    Keymap keymap = installed_keymap();
    const KeyContext editor{"VantorEditor"}, area{"VantorArea"}, input{"Input"}, plain{};
    const MatchCase cases[] = {
        {"j", {editor, area}, "vantor::ShuttleBack"},
        {"j", {editor}, std::nullopt},
        {"j", {editor, plain}, std::nullopt},
        {"ctrl-z", {editor, area}, "vantor::Undo"},
        {"ctrl-z", {editor}, "vantor::Undo"},
        {"ctrl-z", {editor, plain}, "vantor::Undo"},
        {"ctrl-z", {editor, area, input}, "input::Undo"},
        {"ctrl-z", {editor, input}, "input::Undo"},
        {"ctrl-f", {editor, area}, "vantor::FullScreen"},
        {"space", {editor}, std::nullopt},
        {"ctrl-c", {editor}, std::nullopt},
        {"ctrl-c", {editor, area}, "vantor::Copy"},
        {"-", {editor, area}, "vantor::ZoomOut"},
        {"ctrl--", {editor, area}, std::nullopt},
        {"\\", {editor, area}, "vantor::ZoomFit"},
        {"shift-backspace", {editor, area}, "vantor::RippleDelete"},
        {"ctrl-q", {}, "shell::Quit"},
        {"ctrl-q", {editor, area, input}, "shell::Quit"},
        {"ctrl-alt-h", {editor}, "shell::HideOthers"},
        {"ctrl-shift-z", {}, std::nullopt},
    };
    for (const MatchCase& c : cases) {
        const KeyBinding* found = keymap.match(*Keystroke::parse(c.pressed), c.path);
        if (!c.action) {
            // The streamed message is evaluated only when the check fails, that is when found is
            // not null, so found is not dereferenced on a correct miss.
            EXPECT_EQ(found, nullptr) << c.pressed << " gave " << found->action().name();
        } else {
            ASSERT_NE(found, nullptr) << c.pressed;
            EXPECT_EQ(found->action().name(), *c.action) << c.pressed;
        }
    }
}

// Both bindings have the same key and context, so depth cannot decide; the order of adding breaks
// the tie and Cancel replaces ShuttleStop.
TEST(Keymap, LaterBindingWinsWithinOneContext) {
    Keymap keymap;
    std::vector<KeyBinding> bindings;
    bindings.push_back(*KeyBinding::create("k", std::make_unique<vantor::ShuttleStop>(),
                                           *ContextPredicate::parse("VantorArea")));
    bindings.push_back(*KeyBinding::create("k", std::make_unique<vantor::Cancel>(),
                                           *ContextPredicate::parse("VantorArea")));
    keymap.add_bindings(std::move(bindings));
    const KeyContext path[] = {KeyContext{"VantorArea"}};
    EXPECT_EQ(keymap.match(*Keystroke::parse("k"), path)->action().name(), "vantor::Cancel");
}

}  // namespace
}  // namespace platform::ui
