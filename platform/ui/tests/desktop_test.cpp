// The desktop services on the test platform: file panels answered by the test, requests to
// quit with the terminate hook, opened URLs, and several windows brought forward or hidden.

#include "platform/ui/desktop.hpp"

#include <gtest/gtest.h>

#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"

namespace platform::ui {
namespace {

struct Blank {
    AnyElement render(Window&, Context<Blank>&) { return div().size_full(); }
};

// The focus flag decides whether the new window becomes the active one. The builder makes the root
// view as an entity of the app, and the typed handle is returned as an untyped one so that windows
// can be kept and compared alike.
AnyWindowHandle open_blank(TestApp& app, std::string title, bool focus = true) {
    WindowOptions options;
    options.title = std::move(title);
    options.focus = focus;
    auto handle = app.app().open_window<Blank>(options, [](Window&, App& a) {
        return a.new_entity<Blank>([](Context<Blank>&) { return Blank{}; });
    });
    return *handle;
}

// Prompts return pending answers at once. The test then plays the user and answers the waiting
// panels in the order they were asked.
TEST(FilePanels, TheTestAnswersOpenAndSavePanels) {
    TestApp app;
    PathPromptOptions options;
    options.files = false;
    options.directories = true;
    options.prompt_label = "Look in this folder";
    auto folder = prompt_for_paths(app.app(), options);
    auto save = prompt_for_new_path(app.app(), "/home/u/Videos", "Untitled.vproj");
    PathPromptOptions several;
    several.multiple = true;
    auto cancelled = prompt_for_paths(app.app(), several);
    TestPlatform& platform = app.platform();
    // Path panels and new-path panels are kept in separate lists. The save prompt made between the
    // two others therefore does not shift them: the folder prompt is at 0 and the one that allows
    // several paths at 1.
    ASSERT_EQ(platform.path_panels().size(), 2u);
    EXPECT_EQ(platform.path_panels()[0].prompt_label, "Look in this folder");
    EXPECT_TRUE(platform.path_panels()[0].directories);
    EXPECT_TRUE(platform.path_panels()[1].multiple);
    ASSERT_EQ(platform.new_path_panels().size(), 1u);
    EXPECT_EQ(platform.new_path_panels()[0].directory, "/home/u/Videos");
    EXPECT_EQ(platform.new_path_panels()[0].suggested_name, "Untitled.vproj");
    EXPECT_FALSE(folder.try_take());

    // Goes to the oldest path panel still waiting, the folder prompt. The next answer, an empty
    // optional, stands for a user who cancels and goes to the second prompt.
    ASSERT_TRUE(platform.answer_path_panel(
        std::optional(std::vector<std::filesystem::path>{"/media/clips"})));
    ASSERT_TRUE(platform.answer_path_panel(std::optional<std::vector<std::filesystem::path>>()));
    ASSERT_TRUE(platform.answer_new_path_panel(
        std::optional<std::filesystem::path>("/home/u/Videos/Cut.vproj")));
    // Both path panels have been answered, so there is none left to take this and the call says
    // so.
    EXPECT_FALSE(platform.answer_path_panel(std::nullopt));

    // An answer has three layers: the outer optional says whether it has arrived, the result
    // inside says whether it failed, and the innermost optional holds the choice. The two stars
    // take off the first two.
    EXPECT_EQ(**folder.try_take(), (std::vector<std::filesystem::path>{"/media/clips"}));
    EXPECT_EQ(**save.try_take(), "/home/u/Videos/Cut.vproj");
    auto none = cancelled.try_take();
    // Cancelling is an answer and not an error: it has arrived and holds a result, and just the
    // innermost optional is empty.
    ASSERT_TRUE(none && none->has_value());
    EXPECT_FALSE(none->value());
}

// A panel whose answering side goes without an answer resolves to "app released".
TEST(FilePanels, AnAnswerThatNeverComesIsAppReleased) {
    TestApp app;
    auto [sender, receiver] = oneshot<PathsAnswer>();
    // The second argument is the result the pending answer gives when its sender goes away without
    // sending.
    Pending<PathsAnswer> pending(std::move(receiver), std::unexpected(UiError::AppReleased));
    std::optional<PathsAnswer> got;
    auto task = app.app().spawn([&](AsyncApp) -> Task<void> { got = co_await std::move(pending); });
    app.run_until_parked();
    // The task is parked at its co_await, since the sender still exists and has sent nothing.
    EXPECT_FALSE(got);
    { OneshotSender<PathsAnswer> dropped = std::move(sender); }
    // Another run of the loop lets the waiting task resume and store the result.
    app.run_until_parked();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error(), UiError::AppReleased);
}

TEST(DesktopCalls, OpenUrlAndRevealAreRecorded) {
    TestApp app;
    app.app().platform().open_url("mailto:support@example.com");
    app.app().platform().reveal("/home/u/Videos/clip.mov");
    EXPECT_EQ(app.platform().opened_urls(), std::vector<std::string>{"mailto:support@example.com"});
    EXPECT_EQ(app.platform().revealed(),
              std::vector<std::filesystem::path>{"/home/u/Videos/clip.mov"});
}

// A quit can start from the platform's request or from the app's own quit, and both must pass
// through the hook. Cancel has to stop everything behind it: the quit flag, the quit duties and
// the platform's quit.
TEST(Terminate, TheHookDecidesForQuitAndForRequestsFromOutside) {
    TestApp app;
    std::vector<std::string> order;
    Subscription duty = app.app().on_app_quit([&](App&) { order.push_back("duty"); });
    // The hook captures this by reference, so the test changes its decision later without
    // installing another hook.
    TerminateAnswer answer = TerminateAnswer::Cancel;
    app.app().on_terminate_request([&](App&) {
        order.push_back("asked");
        return answer;
    });

    EXPECT_FALSE(app.platform().request_terminate());
    app.app().quit();
    EXPECT_FALSE(app.app().is_quitting());
    EXPECT_EQ(app.platform().quit_calls(), 0);
    // Two requests, two questions, and no "duty", because a cancelled quit must not run the
    // duties.
    EXPECT_EQ(order, (std::vector<std::string>{"asked", "asked"}));

    answer = TerminateAnswer::Terminate;
    EXPECT_TRUE(app.platform().request_terminate());
    EXPECT_TRUE(app.app().is_quitting());
    EXPECT_EQ(app.platform().quit_calls(), 1);
    // The third question is answered with Terminate, and the duty follows it; the hook is not
    // asked again on the way to quitting.
    EXPECT_EQ(order, (std::vector<std::string>{"asked", "asked", "asked", "duty"}));
}

TEST(Terminate, WithoutAHookEveryRequestQuits) {
    TestApp app;
    EXPECT_TRUE(app.platform().request_terminate());
    EXPECT_EQ(app.platform().quit_calls(), 1);
}

TEST(OpenUrls, BatchesReachTheHandlerInOrder) {
    TestApp app;
    app.platform().open_urls({"file:///dropped/before.vproj"});  // no handler yet: dropped
    std::vector<std::vector<std::string>> batches;
    app.app().on_open_urls(
        [&](std::vector<std::string> urls, App&) { batches.push_back(std::move(urls)); });
    app.platform().open_urls({"file:///a.vproj", "file:///b.mov"});
    // An empty batch is delivered like any other, so a handler must cope with an empty list. The
    // expected result is two batches, the second one empty.
    app.platform().open_urls({});
    EXPECT_EQ(batches,
              (std::vector<std::vector<std::string>>{{"file:///a.vproj", "file:///b.mov"}, {}}));
}

TEST(Windows, SeveralWindowsAreBroughtForwardAndHidden) {
    TestApp app;
    AnyWindowHandle editor = open_blank(app, "Editor");
    AnyWindowHandle settings = open_blank(app, "Settings", false);
    ASSERT_EQ(app.app().windows().size(), 2u);
    // Settings was opened later but without focus, so the editor stays the active window.
    EXPECT_EQ(app.app().active_window(), editor);
    // The cast holds because the app runs on the test platform. The window is looked up on each
    // call and must still be open.
    auto platform_window = [&](AnyWindowHandle handle) -> TestPlatformWindow& {
        return static_cast<TestPlatformWindow&>(
            app.app().find_window(handle.id())->platform_window());
    };

    // Brings forward just the active window: the editor's count becomes 1 and that of settings
    // stays 0.
    activate(app.app(), true);
    EXPECT_EQ(platform_window(editor).activations(), 1);
    EXPECT_EQ(platform_window(settings).activations(), 0);
    // The settings window is reused and brought forward by its handle.
    ASSERT_TRUE(settings.update_any(app.app(), [](Window& w, App&) { w.activate(); }));
    EXPECT_EQ(platform_window(settings).activations(), 1);

    hide(app.app());
    EXPECT_TRUE(platform_window(editor).minimized());
    EXPECT_TRUE(platform_window(settings).minimized());
    hide_other_apps(app.app());
    unhide_all(app.app());
    // Each window had one activation before it was hidden. Hiding other apps and unhiding all add
    // exactly one more to each, so both stand at 2.
    EXPECT_EQ(platform_window(editor).activations(), 2);
    EXPECT_EQ(platform_window(settings).activations(), 2);

    app.app().find_window(settings.id())->remove();
    app.run_until_parked();
    EXPECT_EQ(app.app().windows(), std::vector<AnyWindowHandle>{editor});
    // A handle may outlive its window. Updating through it then reports failure and does not run
    // the callback.
    EXPECT_FALSE(settings.update_any(app.app(), [](Window&, App&) {}));
}

}  // namespace
}  // namespace platform::ui
