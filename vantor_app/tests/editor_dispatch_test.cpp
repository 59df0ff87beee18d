// The editor root's action listeners: the kinds in binding order whatever the editor shows,
// every editor key reaching its kind's handler once, and keys, menu items and buttons reaching
// the real handlers in the editor window.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor_key_probe.hpp"
#include "editor_window_fixture.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/action.hpp"
#include "platform/ui/keymap.hpp"
#include "shell/actions.hpp"
#include "shell/menus/app_menus.hpp"
#include "shell/windowed/shell_run.hpp"
#include "ui/theme/advanced_mode.hpp"
#include "vantor_app/editor/state/actions.hpp"
#include "vantor_app/editor/state/listeners.hpp"
#include "vantor_app/editor/window/dispatch.hpp"
#include "vantor_app/editor/window/keymap.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using testing::EditorWindow;
using testing::small_project;
using testing::bind_as_the_bootstrap_does;
using testing::kind_count;
using testing::KeyProbe;
using testing::take_counts;
using testing::counting_handlers;

// The root's binding order, transcribed.
constexpr std::string_view binding_order[] = {
    "NewProject",
    "NewSequence",
    "SequenceSettings",
    "ShowStart",
    "OpenDemo",
    "Open",
    "Save",
    "SaveAs",
    "Import",
    "ImportTimeline",
    "ExportTimeline",
    "ExportPremiereXml",
    "Export",
    "ExportFrame",
    "ShowQueue",
    "Relink",
    "NewBin",
    "Undo",
    "Redo",
    "Cut",
    "Copy",
    "Paste",
    "PasteAttributes",
    "Duplicate",
    "Delete",
    "RippleDelete",
    "SelectAll",
    "Deselect",
    "SplitAtPlayhead",
    "SplitAllTracks",
    "InsertEdit",
    "OverwriteEdit",
    "Lift",
    "Extract",
    "RippleStart",
    "RippleEnd",
    "ExtendEdit",
    "MarkIn",
    "MarkOut",
    "MarkClip",
    "ClearInOut",
    "GoIn",
    "GoOut",
    "AddMarker",
    "PlayPause",
    "ShuttleBack",
    "ShuttleStop",
    "ShuttleForward",
    "StepBack",
    "StepForward",
    "PrevEdit",
    "NextEdit",
    "GoStart",
    "GoEnd",
    "ToggleLoop",
    "ToggleSnap",
    "ToggleLinked",
    "ToggleLink",
    "ToggleEnabled",
    "ToggleSafeAreas",
    "SpeedDialog",
    "FreezeFrame",
    "Nest",
    "DetectScenes",
    "DefaultTransition",
    "DefaultAudioTransition",
    "AddVideoTrack",
    "AddAudioTrack",
    "NewTitle",
    "NewMatte",
    "NewAdjustment",
    "Normalize",
    "MatchLoudness",
    "CopyColour",
    "ResetColour",
    "LoadLut",
    "AddCaption",
    "Transcribe",
    "ImportCaptions",
    "ExportCaptions",
    "ClearCaptions",
    "ShowCaptions",
    "ShowEffects",
    "ZoomIn",
    "ZoomOut",
    "ZoomFit",
    "ToolSelect",
    "ToolForward",
    "ToolRipple",
    "ToolRoll",
    "ToolStretch",
    "ToolRazor",
    "ToolSlip",
    "ToolSlide",
    "ToolHand",
    "ToolText",
    "WorkspaceEdit",
    "WorkspaceColour",
    "WorkspaceAudio",
    "WorkspaceCaptions",
    "ToggleHelp",
    "FullScreen",
    "CloseMenu",
    "Cancel",
};
// Ties the transcribed list to the number of kinds, so a kind added or dropped without touching
// the list stops the build. The first test also cuts its tail by kind_count and compares it with
// this list, which only works when both lengths agree.
static_assert(std::size(binding_order) == testing::kind_count);

// A null pointer or a value that is not an array gives an empty vector, so a node without
// listeners fails the caller's size check instead of being dereferenced here. Each element has to
// be a string.
std::vector<std::string> strings(const base::JsonValue* list) {
    std::vector<std::string> out;
    if (list && list->as_array())
        for (const base::JsonValue& v : *list->as_array()) out.emplace_back(*v.as_string());
    return out;
}

TEST(EditorDispatch, TheRootHoldsEveryKindOnceInBindingOrderWhateverItShows) {
    struct Row {
        const char* name;
        bool project;
        bool advanced;
        EditorWorkspace workspace;
        bool help;
        std::uint32_t menu;
    };
    // The rows vary whether a project is open, the advanced mode, the workspace, the help column
    // and the open menu, while the expected list stays the same for all of them.
    const Row rows[] = {
        {"no project", false, false, EditorWorkspace::Edit, false, 0},
        {"no project, help column", false, true, EditorWorkspace::Edit, true, 0},
        {"simple", true, false, EditorWorkspace::Edit, false, 0},
        {"advanced", true, true, EditorWorkspace::Edit, false, 0},
        {"colour workspace", true, true, EditorWorkspace::Colour, false, 0},
        {"captions workspace, help column", true, false, EditorWorkspace::Captions, true, 0},
        {"clip menu open", true, true, EditorWorkspace::Audio, false, 1},
    };
    // Each expected entry is the dump's spelling of a listener, so "NewProject" becomes
    // "action:vantor::NewProject".
    std::vector<std::string> expected;
    for (std::string_view kind : binding_order)
        expected.push_back("action:vantor::" + std::string(kind));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new window for each row keeps the workspace, help and menu state of one row from
        // leaking into the next.
        EditorWindow w;
        ui::set_advanced_mode(row.advanced, w.app());
        if (row.project) w.open(small_project());
        // The fields are written straight into the editor, so notify() is needed to have it drawn
        // again, and the settle that follows lets that happen before the dump is read.
        w.run([&](EditorCx& cx) {
            cx.editor.workspace = row.workspace;
            cx.editor.help_shown = row.help;
            cx.editor.open_menu = row.menu;
            cx.notify();
        });
        w.window->settle();
        const base::JsonObject* root = pui::find_dump_node(w.window->dump(), "kit-root/vantor");
        ASSERT_TRUE(root);
        const std::vector<std::string> listeners = strings(root->find("listeners"));
        // Must stop the test on failure: with fewer listeners than kinds, stepping back kind_count
        // from the end would run past the beginning of the vector.
        ASSERT_GE(listeners.size(), kind_count);
        // Comparing the whole tail as a vector catches a missing, swapped or repeated kind in one
        // check, and also anything bound after the last kind.
        const std::vector<std::string> tail(listeners.end() - kind_count, listeners.end());
        EXPECT_EQ(tail, expected);
        const auto close =
            std::find(listeners.begin(), listeners.end(), "action:shell::CloseDocument");
        EXPECT_NE(close, listeners.end());
        // The kinds fill the last kind_count places, so with three listeners ahead of them the
        // index has to be 0, 1 or 2. The cast keeps the comparison between signed values.
        EXPECT_LT(close - listeners.begin(), std::ptrdiff_t(listeners.size() - kind_count))
            << "the root's own listeners come first";
    }
}

TEST(EditorDispatch,
     EachKeyRunsItsKindsHandlerOnceAPanelTakesOnlyTheEditorsKeysNoneAfterTheEditor) {
    EditorWindow w;
    bind_as_the_bootstrap_does(w.app());
    pui::FocusHandle area, panel;
    // The probe is a second window whose view refers to the editor of the first. Its two focus
    // handles are made inside the builder and copied out by reference capture, so the test can
    // move the focus between them later.
    pui::TestWindow probe = pui::open_test_window<KeyProbe>(
        w.test, pui::WindowOptions{}, [&](pui::Window& window, pui::App& a) {
            area = window.keyed_focus_handle("area");
            panel = window.keyed_focus_handle("panel");
            return a.new_entity<KeyProbe>([&](pui::Context<KeyProbe>&) {
                return KeyProbe{w.global().editor, area, panel};
            });
        });
    probe.draw();
    (void)counting_handlers();
    // Taking the counts also clears them, so this throws away anything counted during setup and
    // the first key starts from nothing.
    take_counts();

    const std::vector<pui::KeyBinding> keys = install_editor_keymap();
    // Pins the size of the keymap, which also keeps the loop below from passing on an empty table.
    // A binding added or removed has to be reflected here and, if it is an editor key, in the 19
    // checked after the loop.
    ASSERT_EQ(keys.size(), 79u);
    int editor_rows = 0;
    for (const pui::KeyBinding& key : keys) {
        const std::string text = key.keystroke().text();
        const std::string_view kind = key.action().name();
        SCOPED_TRACE(text);
        // The predicate may be null, hence the test before reading its text. A binding without
        // one, or with a different one, counts as an area key and is expected to stay silent in a
        // panel.
        const bool editor_row = key.predicate() && key.predicate()->text() == editor_key_context;
        editor_rows += editor_row;

        probe.window().focus(area);
        probe.settle();
        ASSERT_TRUE(probe.simulate_keystrokes(text));
        // The full list is compared, so a second handler running, or the right one running twice,
        // fails as surely as none running. The extra parentheses keep the commas in the braces
        // from splitting the macro's arguments.
        EXPECT_EQ(take_counts(), (std::vector<std::pair<std::string_view, int>>{{kind, 1}}))
            << "from the timeline area";

        probe.window().focus(panel);
        probe.settle();
        // This is expected to be true even for an area key that runs no handler here, so the
        // result does not tell whether an action was handled. The counts do.
        ASSERT_TRUE(probe.simulate_keystrokes(text));
        // Kept in a variable because a second call would find the counts already emptied.
        const auto moved = take_counts();
        if (editor_row)
            EXPECT_EQ(moved, (std::vector<std::pair<std::string_view, int>>{{kind, 1}}))
                << "from a panel";
        else
            EXPECT_TRUE(moved.empty()) << "an area key does nothing in a panel";
    }
    // The bool is added as 0 or 1, so of the 79 bindings 19 work from a panel and the other 60
    // only from the area.
    EXPECT_EQ(editor_rows, 19);

    // A weak handle watches the editor without keeping it alive. Removing the window and running
    // the pending work must release it, and the failed upgrade proves that before any key is sent.
    const pui::WeakEntity<Editor> editor = w.global().editor;
    w.window->window().remove();
    w.test.run_until_parked();
    ASSERT_FALSE(editor.upgrade());
    probe.window().focus(area);
    probe.settle();
    // Two keystrokes go in one call, separated by a space. The probe window is still open with its
    // area focused, so only the missing editor explains the empty counts.
    ASSERT_TRUE(probe.simulate_keystrokes("cmd-1 v"));
    EXPECT_TRUE(take_counts().empty()) << "once the editor is gone its keys do nothing";
}

// The menu item that dispatches the named action.
std::unique_ptr<pui::Action> menu_action(pui::App& app, std::string_view name) {
    // Entries of another type are skipped because get_if gives null for them. The first match
    // wins, and its action is moved out, so the caller owns it and the menu item is left with a
    // null pointer.
    for (platform::kit::Menu& menu : shell::app_menus(app))
        for (platform::kit::MenuItem& item : menu.items)
            if (auto* action = std::get_if<platform::kit::MenuAction>(&item.entry);
                action && action->action->name() == name)
                return std::move(action->action);
    return nullptr;
}

TEST(EditorDispatch, KeysMenuItemsAndButtonsReachTheEditorsHandlers) {
    EditorWindow w;
    bind_as_the_bootstrap_does(w.app());
    ui::set_advanced_mode(true, w.app());
    w.open(small_project());
    w.window->resize({1440, 900});
    w.window->settle();
    // The application's own listeners run only for actions no element handled.
    int reached_the_app = 0;
    pui::Subscription export_fallback = w.app().on_action<vantor::Export>(
        [&](const vantor::Export&, pui::App&) { ++reached_the_app; });

    // The meaning of `what` depends on `by`: keystroke text for Key, the full action name for
    // Menu, and an element id for Click.
    struct Step {
        const char* name;
        enum { Key, Menu, Click } by;
        std::string_view what;
    };
    // The steps run in one window without a reset, so each builds on the state left by the one
    // before and the order matters. Each step but the last changes one field, so a step that does
    // nothing shows up as a mismatch.
    const Step steps[] = {
        {"Ctrl+2", Step::Key, "cmd-2"},
        {"Ctrl+4", Step::Key, "cmd-4"},
        {"Edit workspace from the menu", Step::Menu, "vantor::WorkspaceEdit"},
        {"Ctrl+3", Step::Key, "cmd-3"},
        {"the captions button", Step::Click, "captions-button"},
        {"Ctrl+1", Step::Key, "cmd-1"},
        {"C", Step::Key, "c"},
        {"Ctrl+L", Step::Key, "cmd-l"},
        {"V", Step::Key, "v"},
        {"Export from the menu", Step::Menu, "vantor::Export"},
    };
    struct Seen {
        EditorWorkspace workspace;
        EditorTool tool;
        bool loop;
        bool operator==(const Seen&) const = default;
    };
    // Row i is the state after step i. The last two rows are equal because the Export step changes
    // none of these fields; the counter checked after the loop covers it.
    const Seen expected[] = {
        {EditorWorkspace::Colour, EditorTool::Select, false},
        {EditorWorkspace::Captions, EditorTool::Select, false},
        {EditorWorkspace::Edit, EditorTool::Select, false},
        {EditorWorkspace::Audio, EditorTool::Select, false},
        {EditorWorkspace::Captions, EditorTool::Select, false},
        {EditorWorkspace::Edit, EditorTool::Select, false},
        {EditorWorkspace::Edit, EditorTool::Razor, false},
        {EditorWorkspace::Edit, EditorTool::Razor, true},
        {EditorWorkspace::Edit, EditorTool::Select, true},
        {EditorWorkspace::Edit, EditorTool::Select, true},
    };
    static_assert(std::size(steps) == std::size(expected));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        switch (step.by) {
            case Step::Key:
                // Focus is put back before each key, since an earlier click may have moved it and
                // keys are resolved from the focused element.
                w.window->window().focus(w.editor().editing_focus);
                ASSERT_TRUE(w.window->simulate_keystrokes(step.what));
                break;
            case Step::Menu: {
                const auto action = menu_action(w.app(), step.what);
                // Guards the dereference below, as menu_action returns null when no item carries
                // that name.
                ASSERT_NE(action, nullptr);
                w.window->window().dispatch_action(*action);
                break;
            }
            case Step::Click: {
                // The bounds are x, y, width and height, and the click goes to the centre: {100,
                // 20, 40, 30} gives the point (120, 35).
                const auto at = testing::dump_bounds(w.window->dump(), std::string(step.what));
                ASSERT_TRUE(at);
                w.window->simulate_click(
                    pui::Point{float((*at)[0] + (*at)[2] / 2), float((*at)[1] + (*at)[3] / 2)});
                break;
            }
        }
        w.window->settle();
        const Editor& editor = w.editor();
        EXPECT_EQ((Seen{editor.workspace, editor.tool, editor.loop}), expected[i]);
    }
    EXPECT_EQ(reached_the_app, 0) << "a kind without a handler yet still ends at the root";
}

TEST(EditorDispatch, AClipMenuItemSendsItsActionThenClosesTheMenu) {
    EditorWindow w;
    w.open(small_project());
    w.run([](EditorCx& cx) {
        cx.editor.open_menu = 1;
        cx.notify();
    });
    w.window->settle();
    // The button's handler is built from the two action types and called directly with an empty
    // click event, so no menu item has to be found on screen. Both actions still go through the
    // window, and their effects are read after it settles.
    const auto item = dispatch_button<vantor::ToggleLoop, vantor::CloseMenu>();
    item(pui::ClickEvent{}, w.window->window(), w.app());
    w.window->settle();
    // ToggleLoop flips the flag, so a true value here relies on the loop being off in a newly
    // opened project and on the action arriving an odd number of times.
    EXPECT_TRUE(w.editor().loop);
    EXPECT_EQ(w.editor().open_menu, 0u);
}

}  // namespace
}  // namespace vantor_app::editor
