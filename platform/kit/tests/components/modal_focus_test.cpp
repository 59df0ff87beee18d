// Focus under a modal dialog or prompt: Tab, Shift+Tab, Enter, Space, typed text and the
// bindings of what lies behind stop at the modal layer; global bindings still reach the
// application.

#include <memory>
#include <string>
#include <vector>

#include "kit_window.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/dialogs/prompt.hpp"

namespace modal_test {
// The two actions differ in how the fixture ties them: BehindShortcut needs the key context of the
// content and is handled there, GlobalShortcut has no context and is handled by the application.
LUMORA_ACTIONS(modal_test, BehindShortcut, GlobalShortcut)
}  // namespace modal_test

namespace platform::kit {
namespace {

using testing::KitApp;
using testing::open_tree;

// Two focusable tab stops that count their clicks and their typed text.
struct Stops {
    // One stop is drawn for each handle, and its index becomes the end of the stop's id, as in
    // "inside-1".
    std::vector<ui::FocusHandle> handles;
    // Shared, because the click and text closures outlive the short-lived Stops that made them,
    // and the test reads the same entries.
    std::shared_ptr<std::vector<std::string>> log;
    std::string name;

    // Draws the row from the handles without changing them, so it can run for each frame. Each
    // stop reports a click through its div and typed text through a canvas that fills it.
    ui::Div render_stops(ui::Window&) {
        ui::Div row = ui::div().flex_row().gap(8);
        for (std::size_t i = 0; i < handles.size(); ++i) {
            const std::string id = name + "-" + std::to_string(i);
            // The builder's child call consumes the row, so it is moved in and the result assigned
            // back on each turn.
            row = std::move(row).child(
                ui::div()
                    .id(id)
                    .w(ui::px(40))
                    .h(ui::px(20))
                    .track_focus(handles[i])
                    .on_click([log = log, id](const ui::ClickEvent&, ui::Window&, ui::App&) {
                        log->push_back("click " + id);
                    })
                    .child(ui::canvas([](ui::Bounds, ui::Window&, ui::App&) { return false; },
                                      [h = handles[i], log = log, id](ui::Bounds, bool&, ui::Window& w, ui::App&) {
                                          // An input handler is registered on every paint, for
                                          // this stop's own handle. Handle, log and id are
                                          // captured by value since painting happens after
                                          // render_stops has returned.
                                          ui::InputHandler input;
                                          input.insert_text = [log, id](std::string_view t, ui::Window&, ui::App&) {
                                              log->push_back("text " + id + " " + std::string(t));
                                          };
                                          w.handle_input(h, std::move(input));
                                      })
                               .size_full()));
        }
        return row;
    }
};

// Wraps the stops in a view, the form in which push_dialog takes its content.
struct DialogStops {
    Stops stops;
    ui::AnyElement render(ui::Window& w, ui::Context<DialogStops>&) { return stops.render_stops(w); }
};

// Content with three stops and, once open_dialog is called, a dialog with two, all writing to one
// log. The window's builder captures this, so a fixture must stay where it was constructed. The
// app is declared first and thus destroyed last.
struct ModalFixture {
    KitApp kit;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::vector<ui::FocusHandle> behind, inside;
    std::vector<ui::Subscription> subscriptions;
    // Filled at the end of the constructor, because opening the window already builds a frame from
    // the handles in behind.
    std::optional<ui::TestWindow> window;

    ModalFixture() {
        for (int i = 0; i < 3; ++i) behind.push_back(kit.app().new_focus_handle().tab_stop(true));
        for (int i = 0; i < 2; ++i) inside.push_back(kit.app().new_focus_handle().tab_stop(true));
        std::vector<ui::KeyBinding> bindings;
        // Bound to the "Behind" context, which the content's root div sets. With the content in
        // focus, "x" therefore logs "behind shortcut" and not typed text.
        bindings.push_back(*ui::KeyBinding::create("x", std::make_unique<modal_test::BehindShortcut>(),
                                                   *ui::ContextPredicate::parse("Behind")));
        // Without a predicate the binding does not depend on where the focus is, which lets it
        // serve as the key that must still work under a dialog.
        bindings.push_back(*ui::KeyBinding::create("cmd-y", std::make_unique<modal_test::GlobalShortcut>()));
        kit.app().bind_keys(std::move(bindings));
        subscriptions.push_back(kit.app().on_action<modal_test::GlobalShortcut>(
            [log = log](const modal_test::GlobalShortcut&, ui::App&) { log->push_back("global"); }));
        window.emplace(open_tree(kit, {600, 400}, [this](ui::Window& w, ui::App&) -> ui::AnyElement {
            return ui::div()
                .size_full()
                .key_context("Behind")
                .on_action<modal_test::BehindShortcut>(
                    [log = log](const modal_test::BehindShortcut&, ui::Window&, ui::App&) {
                        log->push_back("behind shortcut");
                    })
                .child(Stops{behind, log, "behind"}.render_stops(w));
        }));
    }

    // The dialog gets copies of the handles in inside, so tests can ask the window about the same
    // stops. Settling at the end draws the dialog before a test sends keys to it.
    void open_dialog() {
        Root::update(window->window(), kit.app(), [&](Root& root, ui::Window& w, ui::Context<Root>& cx) {
            auto view = cx.new_entity<DialogStops>(
                [&](ui::Context<DialogStops>&) { return DialogStops{Stops{inside, log, "inside"}}; });
            DialogOptions options;
            // Leaves the two stops as what Tab walks through; the step count in the first test
            // relies on that.
            options.show_close_button = false;
            root.push_dialog(std::move(options), ui::AnyView(view), w, cx);
        });
        window->settle();
    }
    // False means that none of the three stops has the focus; it does not show that something in
    // the dialog has it.
    bool focus_behind() const {
        for (const ui::FocusHandle& h : behind) {
            if (window->window().is_focused(h)) return true;
        }
        return false;
    }
    // Takes keystrokes separated by spaces and settles after the last, so the checks that follow
    // see their effect. A failed assertion leaves this helper but not the calling test.
    void keys(std::string_view k) {
        ASSERT_TRUE(window->simulate_keystrokes(k));
        window->settle();
    }
};

TEST(ModalFocus, TabAndShiftTabStayInTheDialog) {
    ModalFixture f;
    // Starts on a stop behind, so the dialog has to take the focus away from the content.
    f.window->window().focus(f.behind[1]);
    f.open_dialog();
    for (int i = 0; i < 20; ++i) {
        f.keys("tab");
        EXPECT_FALSE(f.focus_behind()) << "tab " << i;
    }
    // The first Tab enters at inside[0] and the second reaches inside[1], so every even step, the
    // 20th included, ends on inside[1].
    EXPECT_TRUE(f.window->window().is_focused(f.inside[1]));  // 20 steps over two stops
    // Twenty steps back over two stops are ten full rounds, so the focus is on inside[1] again
    // when Space is pressed.
    for (int i = 0; i < 20; ++i) {
        f.keys("shift-tab");
        EXPECT_FALSE(f.focus_behind()) << "shift-tab " << i;
    }
    f.keys("space");
    // Comparing the whole log also shows that none of the 40 Tab steps clicked a stop or typed
    // into one.
    EXPECT_EQ(*f.log, std::vector<std::string>{"click inside-1"});
}

TEST(ModalFocus, NothingBehindTheDialogTakesKeysWhileItIsOpen) {
    ModalFixture f;
    f.open_dialog();
    // Focus left behind (as code may set it) is out of reach: no keyboard click, no text, no
    // binding of the content's context; Enter confirms the dialog instead.
    f.window->window().focus(f.behind[0]);
    // With the content reachable these would log "click behind-0", "text behind-0 a", "behind
    // shortcut" and "global"; under the dialog just the last may appear.
    f.keys("space a x cmd-y");
    EXPECT_EQ(*f.log, std::vector<std::string>{"global"});
    EXPECT_EQ(Root::read(f.window->window(), f.kit.app()).dialog_count(), 1u);
    // Enter takes the dialog count from 1 to 0, and the unchanged log shows that the stop behind,
    // though focused, got no click from it.
    f.keys("enter");
    EXPECT_EQ(*f.log, std::vector<std::string>{"global"});
    EXPECT_EQ(Root::read(f.window->window(), f.kit.app()).dialog_count(), 0u);
    // Once it has closed, the content takes them again.
    f.window->window().focus(f.behind[0]);
    f.keys("space x");
    // The log is never cleared, so "global" from the earlier keys still comes first.
    EXPECT_EQ(*f.log, (std::vector<std::string>{"global", "click behind-0", "behind shortcut"}));
}

TEST(ModalFocus, APromptKeepsTabAndEnterToItself) {
    ModalFixture f;
    f.window->window().focus(f.behind[2]);
    auto answer = prompt(f.window->window(), f.kit.app(), ui::PromptLevel::Warning, "Save?", std::nullopt,
                         {{"Save", ui::AnswerRole::Default}, {"Cancel", ui::AnswerRole::Cancel}});
    f.window->settle();
    for (int i = 0; i < 20; ++i) {
        f.keys("tab");
        EXPECT_FALSE(f.focus_behind()) << "tab " << i;
    }
    // Sets the focus behind by code, as in the dialog test, so that Space and "x" are aimed at the
    // content.
    f.window->window().focus(f.behind[2]);
    f.keys("space x");
    EXPECT_TRUE(f.log->empty());
    // The prompt is still open, so neither key has answered it either.
    EXPECT_TRUE(has_prompt(f.window->window(), f.kit.app()));
}

}  // namespace
}  // namespace platform::kit
