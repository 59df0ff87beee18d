// Window prompts: the kit-drawn prompt answered by Enter, Escape and a click, focus given
// back, prompts that wait for the one showing, dismissal with the window, and the platform's
// own prompt through the test responder.

#include "platform/kit/dialogs/prompt.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/kit_window.hpp"
#include "platform/kit/theme.hpp"

namespace platform::kit {
namespace {

using testing::KitApp;
using testing::open_tree;

// The tests name the answers by their place in this list: 0 is Save, 1 is Don’t Save and 2 is
// Cancel. The same numbers appear in the element ids and in the index a prompt yields, so a new
// order changes what the clicks and expectations mean.
std::vector<ui::PromptAnswer> save_answers() {
    return {{"Save", ui::AnswerRole::Default},
            {"Don’t Save", ui::AnswerRole::Plain},
            {"Cancel", ui::AnswerRole::Cancel}};
}

// This is the path of ids from the window's root down to the card. The dump lookups, the bounds
// and the simulated clicks all depend on it.
const std::string card_id = "kit-root/kit-prompt/kit-prompt-card";
std::string answer_id(int i) {
    return card_id + "/kit-prompt-answer-" + std::to_string(i);
}

// Holds a window with one focusable field that has the focus before a prompt is asked for, so that
// a test can see the focus leave and come back. Members are built in the order they are declared:
// opening the window uses kit and its callback writes field, so both must stand above window. The
// callback keeps this, so a Fixture has to stay where it was built.
struct Fixture {
    KitApp kit;
    ui::FocusHandle field;
    ui::TestWindow window =
        open_tree(kit, {800, 600}, [this](ui::Window& w, ui::App&) -> ui::AnyElement {
            // The handle comes from the window while the tree is built, so field is of use only
            // after open_tree has run the callback once. The constructor depends on that when it
            // focuses the field.
            field = w.keyed_focus_handle("field-focus").tab_stop(true);
            return ui::div().size_full().child(
                ui::div().id("field").w(ui::px(100)).h(ui::px(20)).track_focus(field));
        });
    Fixture() {
        window.window().focus(field);
        window.settle();
    }

    // Asks and then settles, so the card is already drawn when the caller looks for it. The answer
    // comes later through the returned Pending, which the test reads with answered().
    ui::Pending<PromptAnswerIndex> ask(std::string message = "Save the changes to “Cut”?") {
        auto pending =
            prompt(window.window(), kit.app(), ui::PromptLevel::Warning, std::move(message),
                   "Your changes will be lost if you don’t save them.", save_answers());
        window.settle();
        return pending;
    }
    bool showing() { return has_prompt(window.window(), kit.app()); }
};

// The answer once it has come; a test failure while it has not.
PromptAnswerIndex answered(ui::Pending<PromptAnswerIndex>& pending) {
    // Two layers of optional meet here: an empty outer one means no answer yet, while a present
    // one holding nullopt means the prompt was dismissed. The return value folds both into
    // nullopt, so the expectation below is what tells them apart.
    auto answer = pending.try_take();
    EXPECT_TRUE(answer) << "the prompt has not answered";
    return answer.value_or(std::nullopt);
}

TEST(Prompt, EnterChoosesTheDefaultAnswerAndFocusGoesBack) {
    Fixture f;
    auto pending = f.ask();
    EXPECT_TRUE(f.showing());
    // The focus has to leave the field here, or the check at the end that it came back would prove
    // nothing.
    EXPECT_FALSE(f.window.window().is_focused(f.field));
    const base::JsonObject* card = ui::find_dump_node(f.window.dump(), card_id);
    EXPECT_EQ(ui::dump_accessible_text(card, "role"), "dialog");
    EXPECT_EQ(ui::dump_accessible_text(card, "label"), "Save the changes to “Cut”?");
    // Right-aligned: "Don’t Save", a gap, "Cancel", then the default "Save" last.
    const auto save = testing::bounds_of(f.window, answer_id(0));
    const auto dont_save = testing::bounds_of(f.window, answer_id(1));
    const auto cancel = testing::bounds_of(f.window, answer_id(2));
    const auto box = testing::bounds_of(f.window, card_id);
    // In these bounds, entry 0 is the left edge and entry 2 the width, so their sum is the right
    // edge. With a card ending at 500, Save ends at 479; if Save then starts at 420, Cancel ends
    // at 412. The wider gap of 24 sets Don’t Save apart from the other two.
    EXPECT_FLOAT_EQ(save[0] + save[2], box[0] + box[2] - 21);  // its border and padding
    EXPECT_FLOAT_EQ(cancel[0] + cancel[2] + 8, save[0]);
    EXPECT_FLOAT_EQ(dont_save[0] + dont_save[2] + 24, cancel[0]);
    // Showing the card gives no answer by itself, and this early look leaves the later answer to
    // be taken as usual.
    EXPECT_FALSE(pending.try_take());

    ASSERT_TRUE(f.window.simulate_keystrokes("enter"));
    f.window.settle();
    EXPECT_EQ(answered(pending), 0u);
    EXPECT_FALSE(f.showing());
    EXPECT_TRUE(f.window.window().is_focused(f.field));
    EXPECT_FALSE(ui::find_dump_node(f.window.dump(), card_id));
}

// Escape yields nullopt and not 2, although the list has an answer with the Cancel role. A click
// on that answer does yield 2, so a caller has to handle both outcomes.
TEST(Prompt, EscapeDismissesAndAClickChoosesItsAnswer) {
    Fixture f;
    auto dismissed = f.ask();
    ASSERT_TRUE(f.window.simulate_keystrokes("escape"));
    f.window.settle();
    EXPECT_EQ(answered(dismissed), std::nullopt);
    EXPECT_FALSE(f.showing());

    // The first prompt is gone by now, so this one shows at once and under the same element ids.
    auto clicked = f.ask();
    f.window.simulate_click(answer_id(2));
    f.window.settle();
    EXPECT_EQ(answered(clicked), 2u);
    EXPECT_FALSE(f.showing());
}

// Enter looks for the Default role. A lone Plain answer is not taken in its place, so the prompt
// stays up and unanswered.
TEST(Prompt, EnterWithoutADefaultAnswerDoesNothing) {
    Fixture f;
    auto pending = prompt(f.window.window(), f.kit.app(), ui::PromptLevel::Info, "Downloaded",
                          std::nullopt, {{"OK", ui::AnswerRole::Plain}});
    f.window.settle();
    ASSERT_TRUE(f.window.simulate_keystrokes("enter"));
    f.window.settle();
    EXPECT_FALSE(pending.try_take());
    EXPECT_TRUE(f.showing());
}

// While one prompt shows, a later one waits without being drawn. Both use the same card id, so the
// label tells which of them is up.
TEST(Prompt, LaterPromptsWaitForTheOneShowing) {
    Fixture f;
    auto first = f.ask("first");
    auto second = f.ask("second");
    EXPECT_EQ(ui::dump_accessible_text(ui::find_dump_node(f.window.dump(), card_id), "label"),
              "first");

    f.window.simulate_click(answer_id(1));
    f.window.settle();
    EXPECT_EQ(answered(first), 1u);
    EXPECT_TRUE(f.showing());
    EXPECT_EQ(ui::dump_accessible_text(ui::find_dump_node(f.window.dump(), card_id), "label"),
              "second");
    // Between two prompts the focus does not return to the field. It goes back once the last one
    // is answered, and to the field that had it before the first.
    EXPECT_FALSE(f.window.window().is_focused(f.field));

    ASSERT_TRUE(f.window.simulate_keystrokes("enter"));
    f.window.settle();
    EXPECT_EQ(answered(second), 0u);
    EXPECT_TRUE(f.window.window().is_focused(f.field));
}

TEST(Prompt, ClosingTheWindowDismissesShownAndWaitingPrompts) {
    Fixture f;
    auto shown = f.ask("shown");
    auto waiting = f.ask("waiting");
    f.window.window().remove();
    // The window has been removed, so the application's pending work is run instead of settling
    // the window. The shown prompt and the waiting one both get nullopt, so neither caller is left
    // without an answer.
    f.kit.test.run_until_parked();
    EXPECT_EQ(answered(shown), std::nullopt);
    EXPECT_EQ(answered(waiting), std::nullopt);
}

TEST(Prompt, GoldensInLightAndDark) {
    for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        KitApp kit;
        // The theme is changed before the window opens, so its first frame is already drawn in the
        // mode under test.
        Theme::change(mode, kit.app());
        ui::TestWindow window = open_tree(
            kit, {560, 320},
            [](ui::Window&, ui::App&) -> ui::AnyElement { return ui::div().size_full(); });
        auto pending = prompt(window.window(), kit.app(), ui::PromptLevel::Warning,
                              "Save the changes to “Cut”?",
                              "Your changes will be lost if you don’t save them.", save_answers());
        window.settle();
        testing::expect_golden(window, mode == ThemeMode::Light ? "prompt-light" : "prompt-dark");
    }
}

TEST(Prompt, ThePlatformsOwnPromptAnswersWhenItHasOne) {
    Fixture f;
    // The responder must be in place before ask(). It picks the last answer, which for three
    // answers is index 2, and no kit card is drawn.
    f.kit.test.platform().set_prompt_responder(
        [](const ui::PromptRequest& request) -> PromptAnswerIndex {
            return request.answers.size() - 1;
        });
    auto pending = f.ask();
    EXPECT_FALSE(f.showing());
    EXPECT_EQ(answered(pending), 2u);
    ASSERT_EQ(f.kit.test.platform().native_prompts().size(), 1u);
    const ui::PromptRequest& asked = f.kit.test.platform().native_prompts()[0];
    EXPECT_EQ(asked.level, ui::PromptLevel::Warning);
    EXPECT_EQ(asked.detail, "Your changes will be lost if you don’t save them.");
    EXPECT_EQ(asked.answers[2].role, ui::AnswerRole::Cancel);
}

}  // namespace
}  // namespace platform::kit

namespace platform::kit {
namespace {

TEST(Prompt, UnderItTheTitleBarStripStillMovesTheWindow) {
    KitApp kit;
    ui::TestWindow window = testing::open_tree(
        kit, {600, 400}, [](ui::Window&, ui::App&) -> ui::AnyElement { return ui::div().size_full(); }, true);
    auto pending = prompt(window.window(), kit.app(), ui::PromptLevel::Warning, "Save?", std::nullopt, save_answers());
    window.settle();
    // The point lies 20 below the window's top edge. The press there starts one system move, and
    // it neither answers nor dismisses the prompt.
    window.simulate_click(ui::Point{300, 20});
    window.settle();
    EXPECT_EQ(window.platform_window().system_moves(), 1);
    EXPECT_TRUE(has_prompt(window.window(), kit.app()));
    EXPECT_FALSE(pending.try_take());
}

}  // namespace
}  // namespace platform::kit
