#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <thread>

#include "platform/ui/app.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/qt_platform.hpp"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;

class QtLoopTest : public ::testing::Test {
protected:
    static inline int argc = 1;
    static inline char name[] = "platform_ui_tests";
    static inline char* argv[] = {name, nullptr};
    Application app{std::make_unique<QtPlatform>(argc, argv), std::make_unique<MemoryAssets>()};
};

TEST_F(QtLoopTest, ThreadSendWakesAMainThreadTask) {
    auto [tx, rx] = unbounded<int>();
    std::optional<int> received;
    bool on_main = false;
    Task<> reader = app.spawn([rx = std::move(rx), &received, &on_main,
                               dispatcher = app.platform().dispatcher()](AsyncApp) mutable -> Task<> {
        received = co_await rx.recv();
        on_main = dispatcher->is_main_thread();
    });
    QTest::qWait(10);
    std::thread sender([tx = std::move(tx)] { tx.send(7); });
    sender.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.has_value(); }, 100));
    EXPECT_EQ(received, 7);
    EXPECT_TRUE(on_main);
}

TEST_F(QtLoopTest, TimersAndBackgroundWorkRunOnTheRealLoop) {
    std::optional<std::thread::id> worker;
    bool done = false;
    Task<> task = app.spawn([&](AsyncApp async) -> Task<> {
        co_await async.timer(5ms);
        worker = co_await async.background_executor().spawn([] { return std::this_thread::get_id(); });
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 1000));
    ASSERT_TRUE(worker.has_value());
    EXPECT_NE(*worker, std::this_thread::get_id());
}

TEST_F(QtLoopTest, RunLaunchesThenQuitEndsTheLoop) {
    std::vector<std::string> log;
    Subscription duty = app.on_app_quit([&](App&) { log.push_back("duty"); });
    app.run([&](App& a) {
        log.push_back("launched");
        a.defer([](App& later) { later.quit(); });
    });
    EXPECT_EQ(log, (std::vector<std::string>{"launched", "duty"}));
}

TEST_F(QtLoopTest, ClipboardRoundTrips) {
    app.platform().write_clipboard_text("Copy Settings");
    EXPECT_EQ(app.platform().read_clipboard_text(), std::optional<std::string>("Copy Settings"));
}

}  // namespace
}  // namespace platform::ui
