/*
 * Tests how a request to terminate is answered and when closing windows ends the program. With
 * unsaved work the guard cancels the request and posts a QuitRequest through the cell; a task on
 * the receiving end passes it to the editor's quit hook. Further tests cover quitting once the
 * main window or the last window is gone, and whether a closing window asks the editor first. The
 * unsaved-work flag is set through a free function and outlives a single application object, so
 * the test that changes it runs in a fresh process.
 */
#include "shell/quit_guard.hpp"

#include <gtest/gtest.h>

#include "counting_hooks.hpp"
#include "fresh_process.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/test_app.hpp"
#include "platform/ui/window.hpp"
#include "shell/app_hooks.hpp"
#include "shell/main_window.hpp"
#include "shell/window_close_request.hpp"

namespace shell {
namespace {

namespace pui = platform::ui;
using pui::TerminateAnswer;

struct Blank {
    pui::AnyElement render(pui::Window&, pui::Context<Blank>&) { return pui::div(); }
};

pui::WindowHandle<Blank> open_blank(pui::App& app) {
    return *app.open_window<Blank>(pui::WindowOptions{}, [](pui::Window&, pui::App& a) {
        return a.new_entity<Blank>([](pui::Context<Blank>&) { return Blank{}; });
    });
}

using testing::CountingHooks;

// Counts by draining, so a second call on the same receiver would not see these requests again.
std::size_t queued(QuitRequestReceiver& receiver) {
    std::size_t n = 0;
    while (receiver.try_recv()) ++n;
    return n;
}

TEST(QuitGuard, AnswersFromTheFlagsTheCellAndTheChannel) {
    enum class Cell { Empty, Open, Closed };
    // A confirmed quit or no unsaved work terminates whatever the cell holds, and nothing is
    // posted. With unsaved work the answer is Cancel even if the cell is empty or its channel
    // closed, so a request that cannot be delivered does not end the program.
    const struct {
        bool confirmed;
        bool unsaved;
        Cell cell;
        TerminateAnswer answer;
        std::size_t posted;
    } rows[] = {
        {true, true, Cell::Open, TerminateAnswer::Terminate, 0},
        {true, false, Cell::Empty, TerminateAnswer::Terminate, 0},
        {false, false, Cell::Open, TerminateAnswer::Terminate, 0},
        {false, false, Cell::Empty, TerminateAnswer::Terminate, 0},
        {false, true, Cell::Empty, TerminateAnswer::Cancel, 0},
        {false, true, Cell::Open, TerminateAnswer::Cancel, 1},
        {false, true, Cell::Closed, TerminateAnswer::Cancel, 0},
    };
    for (const auto& row : rows) {
        QuitRequestCell cell;
        auto [sender, receiver] = pui::unbounded<QuitRequest>();
        if (row.cell != Cell::Empty) {
            EXPECT_TRUE(cell.fill(sender));
        }
        // The optional lets the Closed rows destroy the receiver after the cell was filled. That
        // gives a filled cell whose send has nobody to reach, a different case from an empty cell.
        std::optional<QuitRequestReceiver> open_receiver(std::move(receiver));
        if (row.cell == Cell::Closed) open_receiver.reset();
        EXPECT_EQ(terminate_request_answer(row.confirmed, row.unsaved, cell), row.answer)
            << row.confirmed << row.unsaved << static_cast<int>(row.cell);
        if (open_receiver) {
            EXPECT_EQ(queued(*open_receiver), row.posted);
        }
    }
}

TEST(QuitGuard, TheCellKeepsItsFirstSender) {
    QuitRequestCell cell;
    auto [first, first_rx] = pui::unbounded<QuitRequest>();
    auto [second, second_rx] = pui::unbounded<QuitRequest>();
    EXPECT_FALSE(cell.is_filled());
    EXPECT_TRUE(cell.fill(first));
    // A second fill is refused and changes nothing: the request sent next arrives at the first
    // receiver, and the second stays empty.
    EXPECT_FALSE(cell.fill(second));
    EXPECT_TRUE(cell.send());
    EXPECT_EQ(queued(first_rx), 1u);
    EXPECT_EQ(queued(second_rx), 0u);
}

// A request to terminate with unsaved work is cancelled and comes back as the editor's quit
// request, each time; cancelling it keeps the program running.
TEST(QuitGuard, EveryRequestWithUnsavedWorkAsksTheEditor) {
    // A quit once confirmed stays confirmed for the process.
    shell::testing::in_fresh_process([] {
        pui::TestApp test;
        auto hooks = std::make_shared<CountingHooks>();
        install_app_hooks(test.app(), hooks);
        QuitRequestCell cell;
        auto [sender, receiver] = pui::unbounded<QuitRequest>();
        ASSERT_TRUE(cell.fill(sender));
        install_quit_guard(test.app(), cell);
        // The receiver can only be moved, so it travels through the lambda's capture into the
        // task, and the lambda is mutable to allow moving it out again.
        test.app()
            .spawn([rx = std::move(receiver)](pui::AsyncApp app) mutable {
                return quit_request_task(std::move(app), std::move(rx));
            })
            .detach();

        set_unsaved_work(true);
        // Both ways of ending, the platform's request and the application's own quit(), pass
        // through the guard. The hook is called when the task runs, so the count of 2 can be
        // checked only after run_until_parked().
        EXPECT_FALSE(test.platform().request_terminate());
        test.app().quit();
        test.run_until_parked();
        EXPECT_EQ(hooks->quits, 2);
        EXPECT_FALSE(test.app().is_quitting());
        EXPECT_EQ(test.platform().quit_calls(), 0);

        // With nothing unsaved the request goes straight through: one platform quit, and the hook
        // count stays at 2.
        set_unsaved_work(false);
        EXPECT_TRUE(test.platform().request_terminate());
        EXPECT_EQ(test.platform().quit_calls(), 1);
        EXPECT_EQ(hooks->quits, 2);
    });
}

TEST(QuitGuard, TheQuitRequestTaskEndsWithItsChannel) {
    pui::TestApp test;
    auto hooks = std::make_shared<CountingHooks>();
    install_app_hooks(test.app(), hooks);
    // Held in an optional so that the test can choose when the last sender goes away. One request
    // is handled first; destroying the sender then closes the channel, which lets the task finish.
    // The task is kept rather than detached so that its end can be observed.
    std::optional<QuitRequestSender> sender;
    {
        auto [tx, rx] = pui::unbounded<QuitRequest>();
        sender.emplace(std::move(tx));
        auto task = test.app().spawn([rx = std::move(rx)](pui::AsyncApp app) mutable {
            return quit_request_task(std::move(app), std::move(rx));
        });
        sender->send(QuitRequest{});
        test.run_until_parked();
        EXPECT_EQ(hooks->quits, 1);
        sender.reset();
        test.run_until_parked();
        EXPECT_TRUE(task.is_finished());
    }
}

TEST(QuitWhenMainWindowGone, QuitsOnlyWhenTheMainWindowOrEveryWindowIsGone) {
    enum class Main { Unset, Open, Closed };
    // With no main window recorded, the program quits only once no window is left. A recorded main
    // window that is open keeps it running, and a recorded one that has closed ends it even while
    // another window remains. The Unset rows close the first window too, so the other window alone
    // decides.
    const struct {
        Main main;
        bool other_window_left;
        bool quits;
    } rows[] = {
        {Main::Unset, true, false}, {Main::Unset, false, true},  {Main::Open, true, false},
        {Main::Closed, true, true}, {Main::Closed, false, true},
    };
    for (const auto& row : rows) {
        pui::TestApp test;
        auto main = open_blank(test.app());
        auto other = open_blank(test.app());
        if (row.main != Main::Unset) test.app().set_global(MainWindow{main});
        if (row.main == Main::Closed || row.main == Main::Unset) test.app().close_window(main.id());
        if (!row.other_window_left) test.app().close_window(other.id());
        quit_when_main_window_gone(test.app());
        EXPECT_EQ(test.platform().quit_calls(), row.quits ? 1 : 0)
            << static_cast<int>(row.main) << row.other_window_left;
    }
}

TEST(QuitWhenMainWindowGone, ClosingAnotherWindowKeepsTheProgramRunning) {
    pui::TestApp test;
    auto main = open_blank(test.app());
    auto settings = open_blank(test.app());
    test.app().set_global(MainWindow{main});
    // Here the check runs from the window-closed observer instead of being called directly.
    // Closing the settings window must leave the count at 0, and closing the main window brings it
    // to 1.
    test.app().on_window_closed([](pui::App& a) { quit_when_main_window_gone(a); }).detach();
    test.app().close_window(settings.id());
    EXPECT_EQ(test.platform().quit_calls(), 0);
    test.app().close_window(main.id());
    EXPECT_EQ(test.platform().quit_calls(), 1);
}

// The editor's answer is asked only while the application and the window are there and the
// program is not quitting.
struct AnsweringEditor final : EditorApplication {
    bool answer = false;
    int asked = 0;
    std::shared_ptr<AppHooks> hooks() const override { return std::make_shared<NoAppHooks>(); }
    std::vector<pui::KeyBinding> key_bindings() const override { return {}; }
    std::shared_ptr<ai::ToolHost> tool_host() const override {
        return std::make_shared<ai::EmptyToolHost>();
    }
    pui::AnyView open_root(pui::Window&, pui::App& app, RecentFiles) override {
        return pui::AnyView(app.new_entity<Blank>([](pui::Context<Blank>&) { return Blank{}; }));
    }
    void start_up(pui::Window&, pui::App&, std::vector<document::RecoverySlot>,
                  std::vector<std::filesystem::path>) override {}
    void open_paths(pui::App&, const std::vector<std::filesystem::path>&) override {}
    bool close_check(pui::Window&, pui::App&) override {
        ++asked;
        return answer;
    }
    void keep_for_recovery(pui::App&) override {}
};

TEST(WindowCloseRequest, AsksTheEditorOnlyWhileEverythingIsThere) {
    // A missing application, a quit under way or a missing window closes at once with the editor
    // not asked. In those rows the editor would refuse, so closing shows that its answer was not
    // used. With all in place its answer is the result.
    const struct {
        bool app;
        bool quitting;
        bool window;
        bool editor_answer;
        bool closes;
        int asked;
    } rows[] = {
        {false, false, true, false, true, 0}, {true, true, true, false, true, 0},
        {true, false, false, false, true, 0}, {true, false, true, false, false, 1},
        {true, false, true, true, true, 1},
    };
    for (const auto& row : rows) {
        pui::TestApp test;
        auto handle = open_blank(test.app());
        // No quit guard is installed on this application, so quit() is not turned into a question
        // for the editor.
        if (row.quitting) test.app().quit();
        AnsweringEditor editor;
        editor.answer = row.editor_answer;
        pui::Window* window = row.window ? test.app().find_window(handle.id()) : nullptr;
        EXPECT_EQ(window_close_request(row.app ? &test.app() : nullptr, window, editor),
                  row.closes);
        EXPECT_EQ(editor.asked, row.asked);
    }
}

}  // namespace
}  // namespace shell
