/*
 * Checks the life of a toast, from being shown to leaving by timer, button, action or key, and the
 * card that is drawn for it. The fixture opens a window whose root renders the current toast, and
 * time moves only when a test advances the simulated clock. State is read from two places: the
 * global toast host for the current message, and the window's dump for the card's structure, size
 * and opacity. The fade is compared with a curve computed by a Python script.
 */
#include "ui/theme/toast.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "base/json_write.hpp"
#include "base/testing/command_run.hpp"
#include "platform/kit/assets.hpp"
#include "platform/kit/init.hpp"
#include "platform/kit/reduce_motion.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "ui/i18n/language.hpp"
#include "ui/theme/app_assets.hpp"
#include "ui/theme/easing.hpp"

namespace ui {
namespace {

namespace pui = platform::ui;
using namespace std::chrono_literals;

// Stands in for a program's root view: it fills the window and adds the card only when there is a
// toast to render.
struct Host {
    pui::AnyElement render(pui::Window& window, pui::Context<Host>& cx) {
        pui::Div root = pui::div().size_full().relative_position();
        if (auto toast = render_toast(window, cx)) root = std::move(root).child(std::move(*toast));
        return root;
    }
};

struct Fixture {
    pui::TestApp test{0, std::make_unique<AppAssets>(platform::kit::asset_source())};
    std::optional<pui::TestWindow> window;
    Fixture() {
        platform::kit::init(test.app());
        pui::WindowOptions options;
        options.size = {640, 240};
        window.emplace(pui::open_test_window<Host>(test, options, [](pui::Window&, pui::App& a) {
            return a.new_entity<Host>([](pui::Context<Host>&) { return Host{}; });
        }));
        window->settle();
    }
    pui::App& app() { return test.app(); }
    // The order matters: the clock makes timers due, running the tasks lets them dismiss the
    // toast, and settling draws the result.
    void wait(std::chrono::milliseconds time) {
        test.advance_clock(time);
        test.run_until_parked();
        window->settle();
    }
    std::optional<std::string> shown() {
        const ToastHost* host = app().try_global<ToastHost>();
        // A host that does not exist and a host with nothing to show count as the same answer.
        if (!host || !host->current) return std::nullopt;
        return host->current->message;
    }
    // The card: the node whose children include the close button.
    const base::JsonObject* card() const { return card_in(window->dump()); }
    // Searches depth first and returns the parent of the close button. The direct children are
    // checked before going deeper, and a node without a list of children ends its branch.
    static const base::JsonObject* card_in(const base::JsonValue& node) {
        const base::JsonObject* object = node.as_object();
        if (!object) return nullptr;
        const base::JsonValue* children = object->find("children");
        if (!children || !children->as_array()) return nullptr;
        for (const base::JsonValue& child : *children->as_array()) {
            const base::JsonObject* c = child.as_object();
            const base::JsonValue* id = c ? c->find("id") : nullptr;
            if (id && id->as_string() && *id->as_string() == "toast-close") return object;
        }
        for (const base::JsonValue& child : *children->as_array())
            if (const base::JsonObject* found = card_in(child)) return found;
        return nullptr;
    }
};

Toast plain(const char* message) { return Toast{message, std::nullopt, false}; }
Toast error(const char* message) { return Toast{message, std::nullopt, true}; }

TEST(Toast, OrdinaryToastsGoEightSecondsAfterTheyWereShown) {
    Fixture f;
    show_toast(plain("Copied."), f.app());
    f.wait(5000ms);
    show_toast(plain("Deleted."), f.app());
    EXPECT_EQ(f.shown(), "Deleted.");
    // The second toast was shown at 5 s, so it goes at 13 s. The first one's timer came due at 8 s
    // and must not take the newer toast with it.
    f.wait(7999ms);  // 12.999 s: the first timer has fired and found a newer toast
    EXPECT_EQ(f.shown(), "Deleted.");
    f.wait(1ms);
    EXPECT_EQ(f.shown(), std::nullopt);
    EXPECT_EQ(f.card(), nullptr);
}

TEST(Toast, AnErrorToastStaysAndAnOrdinaryOneAfterItGoes) {
    Fixture f;
    show_toast(plain("Copied."), f.app());
    f.wait(2000ms);
    show_toast(error("The file could not be read."), f.app());
    // A minute is far past the 8 s of an ordinary toast. It also covers the timer of the first
    // toast, which must leave the error alone.
    f.wait(60000ms);
    EXPECT_EQ(f.shown(), "The file could not be read.");
    show_toast(plain("Saved."), f.app());
    f.wait(7999ms);
    EXPECT_EQ(f.shown(), "Saved.");
    f.wait(1ms);
    EXPECT_EQ(f.shown(), std::nullopt);
    // Every toast takes an id of its own, errors included, so three toasts leave the counter at 3.
    EXPECT_EQ(f.app().global<ToastHost>().next_id, 3u);
}

TEST(Toast, TheCardHoldsTheIconMessageActionAndCloseAndIsAnAlertNamedByItsMessage) {
    // A message and the close button make 2. An error adds an icon and an action adds a button, so
    // an error with an action has 4.
    const struct {
        Toast toast;
        std::size_t children;
    } cases[] = {
        {plain("Copied."), 2},
        {error("No clip at the playhead."), 3},
        {Toast{"Deleted.", ToastAction{"Undo", nullptr}, true}, 4},
        {Toast{"Deleted.", ToastAction{"Undo", nullptr}, false}, 3},
    };
    for (const auto& c : cases) {
        Fixture f;
        show_toast(c.toast, f.app());
        f.window->settle();
        const base::JsonObject* card = f.card();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->find("children")->as_array()->size(), c.children) << c.toast.message;
        // A screen reader speaks the card's message when it appears.
        EXPECT_EQ(pui::dump_accessible_text(card, "role"), "alert") << c.toast.message;
        EXPECT_EQ(pui::dump_accessible_text(card, "label"), c.toast.message);
    }
}

TEST(Toast, TheCardTakesItsMessagesWidthUpTo560AndWrapsBeyond) {
    const struct {
        const char* message;
        bool one_line;
    } cases[] = {
        {"Copied.", true},
        {"The export stopped because the disk is full. Free some space on the disk that holds "
         "the export folder and start the export again from the queue.",
         false},
    };
    for (const auto& c : cases) {
        Fixture f;
        // Leaves plenty of room on both sides, so that a width of 560 is the card's own limit and
        // not the window's.
        f.window->resize({900, 240});
        show_toast(plain(c.message), f.app());
        f.window->settle();
        const base::JsonObject* card = f.card();
        ASSERT_NE(card, nullptr);
        const float width = float(*(*card->find("bounds")->as_array())[2].as_double());
        std::size_t lines = 0;
        // Counts the runs longer than one byte as message lines, so a run of a single character
        // does not add to the count.
        for (const pui::GlyphRun* run : f.window->scene().all<pui::GlyphRun>())
            lines += run->line.text.size() > 1;
        if (c.one_line) {
            EXPECT_LT(width, 200);
            EXPECT_EQ(lines, 1u);
        } else {
            EXPECT_EQ(width, 560);
            EXPECT_GT(lines, 1u);
        }
    }
}

TEST(Toast, TheActionDismissesFirstSoAToastItShowsStays) {
    Fixture f;
    int undone = 0;
    // The callback shows a new toast. Were the old one dismissed after the callback instead of
    // before it, the dismissal would remove "Restored." as well.
    show_toast(Toast{"Deleted.", ToastAction{"Undo", [&](pui::Window&, pui::App& app) {
                                                 ++undone;
                                                 show_toast(plain("Restored."), app);
                                             }},
                     false},
               f.app());
    f.window->settle();
    f.window->simulate_click("toast-action");
    f.window->settle();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(f.shown(), "Restored.");
    f.window->simulate_click("toast-close");
    f.window->settle();
    EXPECT_EQ(f.shown(), std::nullopt);
}

TEST(Toast, KeysOnTheFocusedCloseButtonWithoutModifiersDismiss) {
    Fixture f;
    // An error, so that only the keys can make it go.
    show_toast(error("Export failed."), f.app());
    f.window->settle();
    // Focuses the button through the handle kept under its key, without a click, which would
    // dismiss the toast.
    f.window->window().focus(keyed_focus_handle("toast-close", f.window->window(), f.app()));
    f.window->settle();
    // The keystroke is reported as handled, yet with a modifier held it must not dismiss.
    ASSERT_TRUE(f.window->simulate_keystrokes("ctrl-enter"));
    f.window->settle();
    EXPECT_EQ(f.shown(), "Export failed.");
    ASSERT_TRUE(f.window->simulate_keystrokes("enter"));
    f.window->settle();
    EXPECT_EQ(f.shown(), std::nullopt);
}

TEST(Toast, DismissingNothingRefreshesNothing) {
    Fixture f;
    // No toast has been shown yet, so this must not ask for a frame.
    dismiss_toast(f.app());
    EXPECT_FALSE(f.window->frame_requested());
    show_toast(plain("Copied."), f.app());
    EXPECT_TRUE(f.window->frame_requested());
    // Clears the request made by showing the toast, so that the next check sees only the one made
    // by dismissing it.
    f.window->settle();
    dismiss_toast(f.app());
    EXPECT_TRUE(f.window->frame_requested());
    f.window->settle();
    dismiss_toast(f.app());
    EXPECT_FALSE(f.window->frame_requested());
}

// Runs the script once for the whole list and reads back one eased value for each progress value.
// The values are passed with six decimals, so finer steps would be rounded on the way.
std::vector<float> reference_ease(const std::vector<float>& progress) {
    std::string command = std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA "/ease_reference.py";
    for (float p : progress) command += " " + std::to_string(p);
    const auto run = base::test::run_command(command);
    // The fatal kind of check needs a void function, so a failed run is only recorded here and the
    // function goes on to return what it could read.
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.output);
    std::vector<float> eased;
    for (float v; lines >> v;) eased.push_back(v);
    return eased;
}

float card_top(const base::JsonObject& card) {
    return float(*(*card.find("bounds")->as_array())[1].as_double());
}
float card_opacity(const base::JsonObject& card) {
    return float(*card.find("style")->as_object()->find("opacity")->as_double());
}

TEST(Toast, TheCardFadesInAndRisesOnTheEmphasisedCurve) {
    const std::vector<float> eased = reference_ease({0.f, 0.25f, 0.5f, 1.f});
    ASSERT_EQ(eased.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(emphasized_ease(std::vector<float>{0.f, 0.25f, 0.5f, 1.f}[i]), eased[i], 1e-6);
    // With reduced motion the card only fades, in 80 ms instead of 160, and does not move.
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced);
        Fixture f;
        platform::kit::set_reduce_motion(f.app(), reduced);
        const float duration = reduced ? 80 : 160;
        show_toast(error("Export failed."), f.app());
        f.window->draw();
        std::vector<std::pair<float, float>> seen;  // (opacity, top)
        for (int elapsed : {0, 40, 80, 160}) {
            // Moves on from the previous sample: 40, 40 and then 80 ms, which gives the elapsed
            // times in the list.
            if (elapsed > 0) f.test.advance_clock(40ms * (elapsed == 160 ? 2 : 1));
            f.window->draw();
            const base::JsonObject* card = f.card();
            ASSERT_NE(card, nullptr);
            seen.emplace_back(card_opacity(*card), card_top(*card));
        }
        // 160 ms is at or past the end of both durations, so the last sample gives the resting
        // position that the others are measured from.
        const float rest = seen.back().second;
        // Normally 0, 0.25, 0.5 and 1. With reduced motion 40 ms is already half way, so the
        // values are 0, 0.5, 1 and 1.
        const std::vector<float> progress = {0.f, std::min(1.f, 40 / duration),
                                             std::min(1.f, 80 / duration), 1.f};
        const std::vector<float> want = reference_ease(progress);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NEAR(seen[i].first, want[i], 1e-4) << i;
            // The card starts 12 px below its resting place and closes that gap as the eased value
            // goes to 1: at an eased value of 0.5 it would still be 6 px low.
            EXPECT_NEAR(seen[i].second - rest, reduced ? 0.f : (1 - want[i]) * 12, 1e-3) << i;
        }
    }
}

TEST(Toast, TheCloseButtonIsNamedDismissInEveryLanguage) {
    // In the same order as the language numbers, with English first.
    const char* names[] = {"Dismiss", "Schließen", "Ignorer", "Descartar", "Elvetés", "Zavrieť", "Închide"};
    for (std::uint8_t language = 0; language < 7; ++language) {
        set_ui_language(language);
        Fixture f;
        show_toast(plain("Copied."), f.app());
        f.window->settle();
        const base::JsonObject* close = pui::find_dump_node(f.window->dump(), "toast-close");
        ASSERT_NE(close, nullptr);
        // Searches the button's node as written JSON, quotes included, so a longer name that
        // merely contains the expected word does not match.
        EXPECT_NE(base::write_json(base::JsonValue(*close)).find(std::string("\"label\":\"") + names[language] + "\""),
                  std::string::npos)
            << names[language];
    }
    // Puts the shared language back to English for later tests.
    set_ui_language(UiLanguage::en);
}

}  // namespace
}  // namespace ui
