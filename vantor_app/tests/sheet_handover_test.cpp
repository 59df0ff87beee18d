// The sheets' listeners over a stand-in sheet in the editor window: a control changes only the
// sheet, a confirm closes it and hands its settings to the editor after the click, and a gone
// sheet or window drops everything.

#include "vantor_app/editor/views/sheets/sheet_handover.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "editor_window_fixture.hpp"
#include "platform/ui/div.hpp"

namespace vantor_app::editor {
namespace {

namespace pui = platform::ui;
using testing::EditorWindow;

// Counts its own draws, so a test can tell whether a changed value made the window draw the sheet
// again.
struct StandInSheet {
    double speed = 100;
    bool reverse = false;
    int renders = 0;
    pui::AnyElement render(pui::Window&, pui::Context<StandInSheet>&) {
        ++renders;
        return pui::div().id("stand-in-sheet").w(pui::px(200)).h(pui::px(100)).into_element();
    }
};

// A strong handle: while it lives the sheet lives too, even after its dialog was closed.
struct Shown {
    pui::Entity<StandInSheet> sheet;
};

// Opens the sheet as a dialog of the window's root and settles, so it has been drawn before the
// caller reads its render count.
Shown show_sheet(EditorWindow& w) {
    auto sheet = w.app().new_entity<StandInSheet>(
        [](pui::Context<StandInSheet>&) { return StandInSheet{}; });
    platform::kit::Root::update(
        w.window->window(), w.app(),
        [&](platform::kit::Root& root, pui::Window& window, pui::Context<platform::kit::Root>& cx) {
            root.push_dialog({}, pui::AnyView(sheet), window, cx);
        });
    w.window->settle();
    return {sheet};
}

std::size_t dialogs(EditorWindow& w) {
    return platform::kit::Root::read(w.window->window(), w.app()).dialog_count();
}

TEST(SheetControls, AControlStoresItsValueInTheSheetAloneBitForBitAndNothingOnceItIsGone) {
    EditorWindow w;
    std::optional<Shown> shown = show_sheet(w);
    // The listeners get weak handles, so they do not keep the sheet alive and have to cope with
    // its absence.
    const auto slider = sheet_control_listener<double>(
        shown->sheet.downgrade(), [](StandInSheet& s, double value) { s.speed = value; });
    const auto toggle = sheet_control_listener<bool>(
        shown->sheet.downgrade(), [](StandInSheet& s, bool value) { s.reverse = value; });
    const int renders = w.app().read(shown->sheet).renders;
    // The sum is 0.30000000000000004 and not 0.3, so rounding or a detour through float on the way
    // to the sheet would change its bits.
    const double value = 0.1 + 0.2;
    slider(value, w.window->window(), w.app());
    toggle(true, w.window->window(), w.app());
    w.window->settle();
    const StandInSheet& sheet = w.app().read(shown->sheet);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(sheet.speed), std::bit_cast<std::uint64_t>(value));
    EXPECT_TRUE(sheet.reverse);
    EXPECT_GT(sheet.renders, renders) << "the sheet draws again";
    EXPECT_EQ(dialogs(w), 1u) << "a control leaves the sheet open";

    const pui::WeakEntity<StandInSheet> weak = shown->sheet.downgrade();
    // The dialog and `shown` both own the sheet; each has to let go before the weak handle can
    // fail to upgrade, which the assertion confirms.
    platform::kit::Root::close_top_dialog(w.window->window(), w.app());
    shown.reset();
    w.test.run_until_parked();
    w.window->settle();
    ASSERT_FALSE(weak.upgrade());
    // No expectation follows: the test passes if both calls return without touching the sheet that
    // is gone.
    slider(42.0, w.window->window(), w.app());
    toggle(false, w.window->window(), w.app());
}

struct Settings {
    double speed = 0;
    bool queued = false;
    // Tracks lifetime: copies of the settings share this pointer, so a weak_ptr to it expires only
    // when the last copy is destroyed.
    std::shared_ptr<int> held = std::make_shared<int>(0);
};

TEST(SheetConfirm, ClosesTheSheetThenHandsTheSettingsToTheEditorAfterTheClick) {
    struct Case {
        const char* name;
        bool close_window_first;
    };
    for (const Case c : {Case{"window open", false}, Case{"window closed first", true}}) {
        SCOPED_TRACE(c.name);
        EditorWindow w;
        show_sheet(w);
        const pui::WindowId window = w.window->window().id();
        std::vector<std::pair<double, pui::WindowId>> finished;
        Settings settings{200.0, true};
        const std::weak_ptr<int> held = settings.held;
        {
            // The settings are moved in, since a copy left in this scope would keep `held` from
            // expiring. The listener lives in an inner block for the same reason: after it, only a
            // pending hand-over can still own them.
            auto confirm =
                sheet_confirm_listener(w.global().editor, std::move(settings),
                                       [&finished](EditorCx& cx, const Settings& s) {
                                           EXPECT_TRUE(s.queued);
                                           finished.emplace_back(s.speed, cx.window.id());
                                       });
            // A close asked for before the click's hand-over runs first.
            if (c.close_window_first)
                w.app().defer([&w](pui::App&) { w.window->window().remove(); });
            confirm(pui::ClickEvent{}, w.window->window(), w.app());
        }
        // Checked before run_until_parked, so this sees the state right after the click: the
        // dialog is gone while the callback has yet to run.
        EXPECT_EQ(dialogs(w), 0u) << "the sheet closes at the click";
        EXPECT_TRUE(finished.empty()) << "the editor waits until the click was handled";
        w.test.run_until_parked();
        // The window is settled only if it is still there to be drawn.
        if (!c.close_window_first) w.window->settle();
        if (c.close_window_first) {
            EXPECT_TRUE(finished.empty()) << "nothing is handed to a closed window";
        } else {
            ASSERT_EQ(finished.size(), 1u);
            EXPECT_EQ(finished[0].first, 200.0);
            EXPECT_EQ(finished[0].second, window);
        }
        // Holds in both cases: settings meant for a closed window are released as well, though the
        // callback never received them.
        EXPECT_TRUE(held.expired()) << "the hand-over's copies are released once it ran";
    }
}

}  // namespace
}  // namespace vantor_app::editor
