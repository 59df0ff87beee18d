// Dropdown menus: the height limit and scrolling, check marks and keystrokes, closing before
// the chosen entry runs, dispatch from the action context, keys and submenus.

#include "platform/kit/components/dropdown_menu.hpp"

#include <memory>
#include <string>
#include <vector>

#include "kit_window.hpp"
#include "platform/kit/components/popover.hpp"

namespace platform::kit {
namespace {

using testing::bounds_of;
using testing::KitApp;
using testing::open_tree;
using Log = std::shared_ptr<std::vector<std::string>>;

namespace menu_demo {
LUMORA_ACTIONS(menu_demo, Save, Close)
}  // namespace menu_demo

// The element path of the popup's first level. Deeper levels nest under the entry that opens them,
// as in "/menu-item-3/menu-level-1/menu-item-0".
const std::string menu_path = "kit-root/editor/dropdown-menu:file/popover-content/menu-level-0";

struct Fixture;

// Finds the dropdown's popover state where the dropdown keeps it.
struct PopoverProbe {
    // Points at the fixture's member, which is written again at each draw. The key in render must
    // match the id that the dropdown makes from "file", the same one that appears in menu_path.
    std::optional<ui::Entity<PopoverState>>* found;
    ui::AnyElement render(ui::Window& w, ui::App& a) && {
        *found = popover_state("dropdown-menu:file", w, a);
        return ui::div();
    }
};

// Opens a window with a focusable editor, a sibling element and a dropdown inside the editor, and
// records what runs in a log. The window's builder captures this, so a fixture must stay where it
// was made.
struct Fixture {
    KitApp kit;
    Log log = std::make_shared<std::vector<std::string>>();
    int items = 3;
    std::optional<ui::Entity<PopoverState>> popover;
    ui::FocusHandle editor;
    // Must stay the last member: its initialiser calls open, which uses the members above, and
    // they are initialised in order of declaration. It is also destroyed first, before the state
    // its callbacks refer to.
    ui::TestWindow window;

    explicit Fixture(float height = 400, int extra_items = 0)
        : items(extra_items), window(open(height)) {}

    ui::TestWindow open(float height) {
        std::vector<ui::KeyBinding> bindings;
        bindings.push_back(
            *ui::KeyBinding::create("cmd-s", std::make_unique<menu_demo::Save>(), std::nullopt));
        kit.app().bind_keys(std::move(bindings));
        // For menu entries, whose handlers take a window and an app. The similar helper further
        // down is for action listeners, which get the action as a first argument.
        auto logged_entry = [log = log](std::string name) {
            return [log, name](ui::Window&, ui::App&) { log->push_back(name); };
        };
        return open_tree(kit, {700, height}, [this, logged_entry](ui::Window& w,
                                                                  ui::App&) -> ui::AnyElement {
            // Fetched by key at each draw, so that the tests hold the same handle the current tree
            // is tracking.
            editor = w.keyed_focus_handle("editor-focus");
            auto logged = [log = log](std::string name) {
                return [log, name](const auto&, ui::Window&, ui::App&) { log->push_back(name); };
            };
            // Listens for the same action beside the focused path. If Save were sent anywhere but
            // up from the editor's focus, "other saves" could turn up in the log.
            ui::Div other = ui::div()
                                .id("other")
                                .h(ui::px(10))
                                .on_action<menu_demo::Save>(logged("other saves"));
            return ui::div()
                .id("editor")
                .size_full()
                .track_focus(editor)
                .on_action<menu_demo::Save>(logged("editor saves"))
                .child(std::move(other))
                .child(PopoverProbe{&popover})
                .child(dropdown_menu(
                    "file", ui::div().id("trigger").w(ui::px(60)).h(ui::px(24)).child("File"),
                    [this, logged_entry](PopupMenu&& m, ui::Window&, ui::App& app) {
                        // The entries' indices, which the tests count on: 0 Save, 1 Wrap, 2 the
                        // separator, 3 More, and from 4 the extra ones. Inside More, 0 is Deep and
                        // 1 is Deeper, which holds Deepest at 0.
                        PopupMenu menu =
                            std::move(m)
                                .item("Save", std::make_unique<menu_demo::Save>())
                                .item(
                                    "Wrap",
                                    [this, &app](ui::Window&, ui::App&) {
                                        // Asks for the popover's state at the moment the handler
                                        // runs, so the log itself shows whether the popup closed
                                        // first.
                                        log->push_back(app.read(*popover).is_open()
                                                           ? "wrap while open"
                                                           : "wrap after close");
                                    },
                                    true)
                                .separator()
                                .submenu("More",
                                         PopupMenu()
                                             .item("Deep", logged_entry("deep"))
                                             .submenu("Deeper", PopupMenu().item(
                                                                    "Deepest",
                                                                    logged_entry("deepest"))));
                        // Filler with empty handlers, there only to make the menu long.
                        for (int i = 0; i < items; ++i) {
                            menu = std::move(menu).item("Extra " + std::to_string(i),
                                                        PopupMenu::Handler());
                        }
                        return menu;
                    }));
        });
    }
    // Settles after the click, so that the entries are drawn and can be found by path on return.
    void open_menu() {
        window.simulate_click("kit-root/editor/dropdown-menu:file/trigger");
        window.settle();
    }
    // Needs a frame drawn before it, since the probe fills popover while drawing.
    bool is_open() { return kit.app().read(*popover).is_open(); }
    // The index counts separators too, so the entry after one is two further on.
    std::string item(int i) { return menu_path + "/menu-item-" + std::to_string(i); }
};

TEST(DropdownMenu, ChoosingClosesThePopupBeforeTheEntryRuns) {
    Fixture f;
    f.open_menu();
    ASSERT_TRUE(f.is_open());
    f.window.simulate_click(f.item(1));
    f.window.settle();
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(*f.log, (std::vector<std::string>{"wrap after close"}));
}

// Opening the menu takes the focus away from the editor, yet Save must still be dispatched from
// there, and the focus must return once the entry is chosen.
TEST(DropdownMenu, ActionsGoFromTheElementFocusedWhenTheMenuWasBuilt) {
    Fixture f;
    // Must come before the menu opens, because the focus at that time decides where actions go.
    f.window.window().focus(f.editor);
    f.open_menu();
    EXPECT_FALSE(f.window.window().is_focused(f.editor));
    f.window.simulate_click(f.item(0));
    f.window.settle();
    EXPECT_EQ(*f.log, (std::vector<std::string>{"editor saves"}));
    EXPECT_TRUE(f.window.window().is_focused(f.editor));
}

TEST(DropdownMenu, ShowsCheckMarksAndKeystrokes) {
    Fixture f;
    f.open_menu();
    auto texts_in = [&](const std::string& id) {
        std::vector<std::string> texts;
        const auto b = bounds_of(f.window, id);
        for (const ui::GlyphRun* run : f.window.scene().all<ui::GlyphRun>()) {
            // A text belongs to a row when its top lies within the row's height. The range is half
            // open, so one that starts at the next row's top counts for that row alone.
            if (run->origin.y >= b[1] && run->origin.y < b[1] + b[3])
                texts.push_back(run->line.text);
        }
        return texts;
    };
    auto checks_in = [&](const std::string& id) {
        const auto b = bounds_of(f.window, id);
        int n = 0;
        for (const ui::MonoSprite* s : f.window.scene().all<ui::MonoSprite>()) {
            // Adds 1 for each icon in the row that starts less than 30 px from its left edge, the
            // column of the check marks; icons further right don't count.
            n += s->bounds.origin.y >= b[1] && s->bounds.origin.y < b[1] + b[3] &&
                 s->bounds.origin.x < b[0] + 30;
        }
        return n;
    };
    EXPECT_EQ(texts_in(f.item(0)), (std::vector<std::string>{"Save", "Ctrl+S"}));
    EXPECT_EQ(checks_in(f.item(0)), 0);
    EXPECT_EQ(checks_in(f.item(1)), 1);
    EXPECT_GE(bounds_of(f.window, menu_path)[2], 200);  // the minimum width
}

// Forty extra entries after the four fixed ones give indices 0 to 43, far more than fit.
TEST(DropdownMenu, InA564PxWindowItIsAtMost500PxTallAndScrolls) {
    Fixture f(564, 40);
    f.open_menu();
    const auto box = bounds_of(f.window, "kit-root/editor/dropdown-menu:file/popover-content");
    EXPECT_LE(box[3], 500);
    EXPECT_GT(box[3], 400);
    // Where the first row stands before any scrolling; the later positions are compared with it.
    const float first = bounds_of(f.window, f.item(0))[1];
    // Any row would do as the place for the wheel. A delta of -200 moves the content up, so the
    // first row ends 200 px higher.
    f.window.simulate_scroll(*f.window.center_of(f.item(5)), ui::ScrollDelta::pixels({0, -200}));
    f.window.settle();
    EXPECT_EQ(bounds_of(f.window, f.item(0))[1], first - 200);

    // Moving the highlight by keys scrolls it into view.
    ASSERT_TRUE(f.window.simulate_keystrokes("up"));  // the last entry
    f.window.settle();
    const auto last = bounds_of(f.window, f.item(43));
    EXPECT_LE(last[1] + last[3], box[1] + box[3]);
    EXPECT_GE(last[1], box[1]);
    ASSERT_TRUE(f.window.simulate_keystrokes("down"));  // round to the first
    f.window.settle();
    // Back at the starting position exactly, so going round to the first entry undoes the whole
    // scroll.
    EXPECT_EQ(bounds_of(f.window, f.item(0))[1], first);
}

TEST(DropdownMenu, KeysMoveTheHighlightChooseAndOpenSubmenus) {
    Fixture f;
    f.open_menu();
    // Nothing is lit when the menu opens, so the first Down lights Save and the second Wrap.
    ASSERT_TRUE(f.window.simulate_keystrokes("down down enter"));
    f.window.settle();
    EXPECT_EQ(*f.log, (std::vector<std::string>{"wrap after close"}));

    // Down skips the separator; Right opens the submenu, Escape closes it, then the menu.
    f.log->clear();
    f.open_menu();
    // Up with nothing lit goes to the last entry. Without extra entries that is More, which Right
    // then opens.
    ASSERT_TRUE(f.window.simulate_keystrokes("up right"));
    f.window.settle();
    EXPECT_TRUE(ui::find_dump_node(f.window.dump(), f.item(3) + "/menu-level-1/menu-item-0"));
    ASSERT_TRUE(f.window.simulate_keystrokes("escape"));
    f.window.settle();
    EXPECT_FALSE(ui::find_dump_node(f.window.dump(), f.item(3) + "/menu-level-1/menu-item-0"));
    EXPECT_TRUE(f.is_open());
    // More is still lit after Escape, so Right opens it again with Deep lit, and Enter chooses
    // Deep.
    ASSERT_TRUE(f.window.simulate_keystrokes("right enter"));
    f.window.settle();
    EXPECT_EQ(*f.log, (std::vector<std::string>{"deep"}));
    EXPECT_FALSE(f.is_open());

    // Hovering a submenu opens it.
    f.open_menu();
    f.window.simulate_mouse_move(*f.window.center_of(f.item(3)));
    f.window.settle();
    EXPECT_TRUE(ui::find_dump_node(f.window.dump(), f.item(3) + "/menu-level-1/menu-item-0"));
    f.window.simulate_click(f.item(3) + "/menu-level-1/menu-item-0");
    f.window.settle();
    EXPECT_EQ(f.log->back(), "deep");
}

// Submenus are drawn beyond the popover's box; a press on their entries keeps the menu open
// however many frames are drawn before the release chooses, and a press beside every open level,
// where a closed submenu was too, closes it.
TEST(DropdownMenu, APressOnASubmenusEntryChoosesItAndAPressBesideThemCloses) {
    Fixture f;
    const std::string more = f.item(3) + "/menu-level-1";
    const std::string deeper = more + "/menu-item-1/menu-level-2";
    // Moves the pointer to an element and lets the window react, which opens the submenu of an
    // entry that has one. The element must already be drawn, so deeper entries can be reached only
    // one level at a time.
    auto point_at = [&](const std::string& id) {
        const ui::Point at = *f.window.center_of(id);
        f.window.simulate_mouse_move(at);
        f.window.settle();
        return at;
    };
    // Holds the button down over three redrawn frames before letting go, and returns whether the
    // menu was open just before the release.
    auto press_and_release = [&](ui::Point at) {
        f.window.simulate_mouse_down(at);
        for (int i = 0; i < 3; ++i) {
            f.window.window().refresh();
            f.window.settle();
        }
        // Read before the release, since choosing an entry closes the menu and would hide the
        // difference.
        const bool open_while_pressed = f.is_open();
        f.window.simulate_mouse_up(at);
        f.window.settle();
        return open_while_pressed;
    };
    struct Case {
        std::vector<std::string> path;  // pointed at in turn; the last is pressed
        const char* runs;
    };
    for (const Case& c : {Case{{f.item(3), more + "/menu-item-0"}, "deep"},
                          Case{{f.item(3), more + "/menu-item-1", deeper + "/menu-item-0"},
                               "deepest"}}) {
        SCOPED_TRACE(c.runs);
        f.log->clear();
        f.open_menu();
        ui::Point at;
        // Leaves in at the centre of the last element, the one to press.
        for (const std::string& id : c.path) at = point_at(id);
        // The entry lies outside the popover's own box, so a press there must not be taken for one
        // beside the menu. The choice and the closing come with the release.
        EXPECT_TRUE(press_and_release(at));
        EXPECT_EQ(*f.log, std::vector<std::string>{c.runs});
        EXPECT_FALSE(f.is_open());
    }
    // Clicked all the way, as a pointer that jumps from entry to entry does.
    f.log->clear();
    f.open_menu();
    for (const std::string& id : {f.item(3), more + "/menu-item-1", deeper + "/menu-item-0"}) {
        // The centre is looked up anew for each step, because a submenu's entries exist only once
        // the click before has opened it.
        f.window.simulate_click(*f.window.center_of(id));
        f.window.settle();
    }
    EXPECT_EQ(*f.log, std::vector<std::string>{"deepest"});

    // Beside every level, and where the nested submenu was once pointing went back to "Save".
    f.log->clear();
    f.open_menu();
    point_at(f.item(3));
    point_at(more + "/menu-item-1");
    // Kept while the nested submenu is still drawn, for a press at the same place after it has
    // closed.
    const ui::Point was_deepest = point_at(deeper + "/menu-item-0");
    // Ten pixels in from the corner of the 700 by 400 window, clear of every level. The menu
    // closes on the press and doesn't wait for the release.
    EXPECT_FALSE(press_and_release({690, 390}));
    f.open_menu();
    point_at(f.item(3));
    point_at(more + "/menu-item-1");
    // Pointing at Save closes More and with it the nested submenu, while the first level stays
    // open.
    point_at(f.item(0));
    ASSERT_FALSE(ui::find_dump_node(f.window.dump(), deeper));
    // Shows that a closed submenu's area no longer counts as part of the menu: the same point kept
    // it open while the submenu was drawn.
    EXPECT_FALSE(press_and_release(was_deepest));
    EXPECT_TRUE(f.log->empty());
}

// A menu bar of three menus, File (Save, More with Deep, Close), Edit (Undo) and View (Zoom),
// walked with the keys from a click that opens it with nothing lit; Enter at the end chooses.
// As a plain popup, Left and Right only open and close submenus.
TEST(DropdownMenu, LeftAndRightWalkAMenuBarsMenus) {
    // Keys are sent in one go to a menu just opened. Take "down right down right right enter":
    // Down lights File, Right opens it on Save, Down goes to More, Right opens it on Deep, Right
    // moves over to Edit with Undo lit, and Enter chooses it.
    struct Case {
        const char* keys;
        const char* runs;  // nothing chosen when empty
        bool bar = true;
    } cases[] = {
        {"down right enter", "save"},                        // Right opens File, Save lit
        {"down right right enter", "undo"},                  // Right on Save: Edit
        {"down right right right right enter", "save"},      // View, then File again
        {"down right left enter", "zoom"},                   // Left in File: View
        {"down right down right enter", "deep"},             // Right on More opens it
        {"down right down right left down enter", "close"},  // Left in More closes it
        {"down right down right right enter", "undo"},       // Right on Deep: Edit
        {"down right down right left left enter", "zoom"},   // back in File, Left: View
        {"down right end enter", "close"},
        {"down right end home enter", "save"},
        {"down right up enter", "close"},                // Up wraps around
        {"down right escape down enter enter", "undo"},  // Escape closes File, Edit opens
        {"down right right enter", "save", false},       // a plain popup: Right does nothing
        {"down right left enter", "", false},            // Left closes File; Enter reopens it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.bar ? "" : " (no bar)"));
        // A new app and log for each case, so that no open menu or lit entry carries over to the
        // next.
        KitApp kit;
        Log log = std::make_shared<std::vector<std::string>>();
        ui::TestWindow window =
            open_tree(kit, {700, 400}, [log, bar = c.bar](ui::Window&, ui::App&) -> ui::AnyElement {
                auto entry = [log](std::string name) {
                    return [log, name](ui::Window&, ui::App&) { log->push_back(name); };
                };
                return ui::div().size_full().child(dropdown_menu(
                    "bar", ui::div().id("trigger").w(ui::px(60)).h(ui::px(24)).child("Menu"),
                    [entry, bar](PopupMenu&& m, ui::Window&, ui::App&) {
                        PopupMenu file =
                            PopupMenu()
                                .item("Save", entry("save"))
                                .submenu("More", PopupMenu().item("Deep", entry("deep")))
                                .separator()
                                .item("Close", entry("close"));
                        PopupMenu menus =
                            std::move(m)
                                .submenu("File", std::move(file))
                                .submenu("Edit", PopupMenu().item("Undo", entry("undo")))
                                .submenu("View", PopupMenu().item("Zoom", entry("zoom")));
                        // The flag is the only difference between the two kinds. The same three
                        // submenus go out either way, so a differing result comes from the
                        // handling of the keys.
                        return bar ? std::move(menus).menu_bar() : std::move(menus);
                    }));
            });
        window.simulate_click("kit-root/dropdown-menu:bar/trigger");
        window.settle();
        // Fails at once if the keys aren't taken, before an empty log could pass for the expected
        // result.
        ASSERT_TRUE(window.simulate_keystrokes(c.keys));
        window.settle();
        // An empty runs string stands for an empty log, not for a log with one empty line.
        EXPECT_EQ(*log, *c.runs ? std::vector<std::string>{c.runs} : std::vector<std::string>{});
    }
}

// Converts the application's menu model into popup entries, keeping labels, actions, check marks
// and nested menus. Entries for system menus have no place in a popup and are left out.
TEST(PopupMenu, TakesTheApplicationsMenuModel) {
    std::vector<MenuItem> model;
    model.emplace_back(MenuAction{"Save", std::make_unique<menu_demo::Save>(), false});
    model.emplace_back(MenuSeparator{});
    model.emplace_back(SystemMenu{"Services"});
    model.emplace_back(Submenu{
        "Window", {MenuItem(MenuAction{"Close", std::make_unique<menu_demo::Close>(), true})}});
    const PopupMenu menu = PopupMenu().items(model);
    // Four went in and three come out, as "Services" is dropped. The assertion stops the test
    // before a missing entry is indexed.
    ASSERT_EQ(menu.entries().size(), 3u);
    const auto& save = std::get<PopupMenu::Item>(menu.entries()[0]);
    EXPECT_EQ(save.label, "Save");
    EXPECT_EQ(save.action->name(), "menu_demo::Save");
    EXPECT_TRUE(std::holds_alternative<PopupMenu::Separator>(menu.entries()[1]));
    const auto& window = std::get<PopupMenu::Submenu>(menu.entries()[2]);
    EXPECT_EQ(window.label, "Window");
    // The nested menu is converted by the same rules, and its entry keeps the check mark set in
    // the model.
    const auto& close = std::get<PopupMenu::Item>(window.menu->entries()[0]);
    EXPECT_TRUE(close.checked);
    EXPECT_EQ(close.action->name(), "menu_demo::Close");

    // A leading separator and one after another are left out; a trailing one stays.
    std::vector<MenuItem> separated;
    separated.emplace_back(MenuSeparator{});
    separated.emplace_back(MenuAction{"Save", std::make_unique<menu_demo::Save>(), false});
    separated.emplace_back(MenuSeparator{});
    separated.emplace_back(SystemMenu{"Services"});
    separated.emplace_back(MenuSeparator{});
    separated.emplace_back(MenuAction{"Close", std::make_unique<menu_demo::Close>(), false});
    separated.emplace_back(MenuSeparator{});
    // Of seven entries four remain: the leading separator goes, Save and the separator after it
    // stay, "Services" goes, and the next separator goes because the last entry kept is one
    // already. Close and the final separator stay. The test for a repeat must therefore look at
    // what was kept and not at the neighbour in the model.
    const PopupMenu tidy = PopupMenu().items(separated);
    ASSERT_EQ(tidy.entries().size(), 4u);
    EXPECT_TRUE(std::holds_alternative<PopupMenu::Item>(tidy.entries()[0]));
    EXPECT_TRUE(std::holds_alternative<PopupMenu::Separator>(tidy.entries()[1]));
    EXPECT_TRUE(std::holds_alternative<PopupMenu::Item>(tidy.entries()[2]));
    EXPECT_TRUE(std::holds_alternative<PopupMenu::Separator>(tidy.entries()[3]));
}

}  // namespace
}  // namespace platform::kit
