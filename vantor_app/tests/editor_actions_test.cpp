/*
 * Checks the editor's action kinds in the registry against a catalogue written out by hand. One
 * macro list is expanded into a table holding a name, a type id and a factory per kind, and the
 * tests walk that table to compare lookups, building from JSON, cloning, equality and registration
 * order. Because the list is separate from the registrations, adding, removing or moving an editor
 * kind means changing the list and the expected count of 104 as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/actions.hpp"
#include "shell/menus/app_menus.hpp"
#include "vantor_app/editor/state/actions.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;

// The catalogue, transcribed in its order.
#define EDITOR_CATALOGUE(X)                                                                        \
    X(ImportTimeline)                                                                              \
    X(ShowQueue)                                                                                   \
    X(Relink) X(NewBin) X(Undo) X(ExportTimeline) X(ExportPremiereXml) X(Export) X(ExportFrame) X( \
        Redo) X(Duplicate) X(Delete) X(RippleDelete) X(SelectAll) X(Cut) X(Copy) X(Paste)          \
        X(PasteAttributes) X(Deselect) X(Lift) X(Extract) X(RippleStart) X(NewProject) X(          \
            SplitAtPlayhead) X(SplitAllTracks) X(InsertEdit) X(OverwriteEdit) X(RippleEnd)         \
            X(ExtendEdit) X(GoIn) X(GoOut) X(AddMarker) X(MarkIn) X(MarkOut) X(MarkClip) X(        \
                ClearInOut) X(PlayPause) X(ShuttleBack) X(StepForward) X(PrevEdit) X(NextEdit)     \
                X(GoStart) X(ShuttleStop) X(ShuttleForward) X(StepBack) X(GoEnd) X(ToggleLoop) X(  \
                    ToggleEnabled) X(ToggleSafeAreas) X(SpeedDialog) X(FreezeFrame) X(ToggleSnap)  \
                    X(ToggleLinked) X(ToggleLink) X(Nest) X(AddAudioTrack) X(NewTitle) X(NewMatte) \
                        X(NewAdjustment) X(DetectScenes) X(DefaultTransition)                      \
                            X(DefaultAudioTransition) X(AddVideoTrack) X(Normalize) X(AddCaption)  \
                                X(Transcribe) X(ImportCaptions) X(ExportCaptions) X(MatchLoudness) \
                                    X(CopyColour) X(ResetColour) X(LoadLut) X(ClearCaptions)       \
                                        X(ZoomFit) X(ToolSelect) X(ToolForward) X(ToolRipple)      \
                                            X(ShowCaptions) X(ShowEffects) X(ZoomIn) X(ZoomOut)    \
                                                X(Open) X(Save) X(SaveAs) X(Import) X(ToolRoll)    \
                                                    X(ToolHand) X(ToolText) X(WorkspaceEdit)       \
                                                        X(NewSequence) X(ToolStretch) X(ToolRazor) \
                                                            X(ToolSlip) X(ToolSlide) X(            \
                                                                WorkspaceColour) X(WorkspaceAudio) \
                                                                X(WorkspaceCaptions) X(FullScreen) \
                                                                    X(CloseMenu) X(Cancel)         \
                                                                        X(SequenceSettings)        \
                                                                            X(ShowStart)           \
                                                                                X(OpenDemo)        \
                                                                                    X(ToggleHelp)

// One catalogue row. The name views a string literal, so it stays valid for the whole run.
struct Kind {
    std::string_view name;
    pui::TypeId type;
    std::unique_ptr<pui::Action> (*make)();
};

// Gives every kind a plain function of the same signature, so the table can store pointers to
// them. The kind must be default constructible.
template <class A>
std::unique_ptr<pui::Action> make() {
    return std::make_unique<A>();
}

// Turns one name into a row: Undo becomes Kind{"vantor::Undo", pui::type_id<vantor::Undo>(),
// make<vantor::Undo>}, with the comma that separates it from the next. A name with no matching
// type in vantor does not compile.
#define EDITOR_KIND(Name) Kind{"vantor::" #Name, pui::type_id<vantor::Name>(), make<vantor::Name>},
const std::vector<Kind> catalogue{EDITOR_CATALOGUE(EDITOR_KIND)};
#undef EDITOR_KIND

TEST(EditorActions, EachKindIsNamedFoundAndBuiltFromAnyInput) {
    ASSERT_EQ(catalogue.size(), 104u);
    for (const Kind& kind : catalogue) {
        SCOPED_TRACE(kind.name);
        // Built directly, without the registry, to serve as the reference for what the registry
        // builds.
        const auto instance = kind.make();
        EXPECT_EQ(instance->name(), kind.name);
        EXPECT_EQ(instance->type(), kind.type);
        const pui::ActionDescriptor* by_name = pui::action_registry().find(kind.name);
        ASSERT_NE(by_name, nullptr);
        // Compares pointers: looking up by type must reach the very same descriptor as looking up
        // by name, not an equal one.
        EXPECT_EQ(pui::action_registry().find(kind.type), by_name);
        EXPECT_EQ(by_name->name, kind.name);
        EXPECT_EQ(by_name->type, kind.type);
        // These kinds carry no data, so they offer no schema; aliases, deprecation message and
        // documentation are expected to be empty too.
        EXPECT_EQ(by_name->json_schema(), std::nullopt);
        EXPECT_TRUE(by_name->deprecated_aliases.empty());
        EXPECT_EQ(by_name->deprecation_message, std::nullopt);
        EXPECT_EQ(by_name->documentation, std::nullopt);
        // Input of every JSON sort must be accepted and ignored: {"a":1} builds the same action as
        // null.
        for (std::string_view json : {"null", "{}", "{\"a\":1}", "[]", "\"x\"", "1", "true"}) {
            auto built = by_name->build(json);
            ASSERT_TRUE(built.has_value()) << json;
            EXPECT_TRUE((*built)->equals(*instance)) << json;
            EXPECT_EQ((*built)->type(), kind.type) << json;
        }
        // Equality is asked from both sides, since each call goes through a different object's
        // equals.
        const auto copy = instance->boxed_clone();
        EXPECT_TRUE(copy->equals(*instance));
        EXPECT_TRUE(instance->equals(*copy));
    }
}

TEST(EditorActions, EqualityIsSameKindOnly) {
    // Holds references, so the actions compared must be declared before the cases and outlive
    // them.
    struct Case {
        const pui::Action& a;
        const pui::Action& b;
        bool equal;
    };
    const vantor::Undo undo, other_undo;
    const vantor::Redo redo;
    const vantor::ShowCaptions show_captions;
    const vantor::WorkspaceCaptions workspace_captions;
    const shell::Quit quit;
    // Mixed pairs appear in both orders to check that equality is symmetric. ShowCaptions and
    // WorkspaceCaptions differ as kinds although the handler table gives them the same handler.
    const Case cases[]{
        {undo, other_undo, true},
        {undo, redo, false},
        {show_captions, workspace_captions, false},
        {workspace_captions, show_captions, false},
        {quit, undo, false},
        {undo, quit, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.a.name() << " and " << c.b.name();
    // The action from make() is a temporary that lives until the end of the full expression, long
    // enough for equals to read it.
    for (const Kind& kind : catalogue) EXPECT_FALSE(quit.equals(*kind.make())) << kind.name;
}

TEST(EditorActions, TheRegistryHoldsTheKindsContiguouslyInCatalogueOrder) {
    const auto descriptors = pui::action_registry().descriptors();
    const pui::ActionDescriptor* first = pui::action_registry().find("vantor::ImportTimeline");
    ASSERT_NE(first, nullptr);
    // Turns the pointer into an index, which requires find to return an element of the array that
    // descriptors() exposes. If the first kind were at index 7, the last would be at 7 + 103 =
    // 110.
    const auto start = static_cast<std::size_t>(first - descriptors.data());
    // Stops the test before the loop could index past the end of the registry.
    ASSERT_LE(start + catalogue.size(), descriptors.size());
    std::set<std::string_view> names;
    std::set<pui::TypeId> types;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(descriptors[start + i].name, catalogue[i].name) << "kind " << i + 1;
        names.insert(descriptors[start + i].name);
        types.insert(descriptors[start + i].type);
    }
    // Index 103 is the last of 104, so this pins the end of the run independently of the table.
    EXPECT_EQ(descriptors[start + 103].name, "vantor::ToggleHelp");
    // A set drops repeats, so a name or type listed twice would give fewer than 104.
    EXPECT_EQ(names.size(), 104u);
    EXPECT_EQ(types.size(), 104u);
    // Counts over the whole registry, adding 1 for each name with the prefix, to find an editor
    // kind registered outside the contiguous run.
    std::size_t editor_kinds = 0;
    for (const pui::ActionDescriptor& d : descriptors)
        editor_kinds += d.name.starts_with("vantor::");
    EXPECT_EQ(editor_kinds, 104u) << "no other editor kind is registered";
}

TEST(EditorActions, EveryMenuItemOfTheEditorBuildsByName) {
    const std::vector<std::string_view> names = shell::editor_menu_action_names();
    // Without this, an empty list would skip the loop and pass.
    EXPECT_FALSE(names.empty());
    for (std::string_view name : names) {
        // A menu knows an action only by its name, so a misspelt or unregistered one shows up here
        // as a build error.
        auto built = pui::action_registry().build(name, "null");
        ASSERT_TRUE(built.has_value()) << name << ": " << built.error();
        EXPECT_EQ((*built)->name(), name);
    }
}

}  // namespace
}  // namespace vantor_app::editor
