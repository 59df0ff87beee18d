/*
 * Checks ownership in the callable wrappers: captures travel with a moved Fn and are freed with
 * it, and a Subscription's closure runs once on destruction or replacement, but not after detach.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/ui/fn.hpp"
#include "platform/ui/subscription.hpp"

namespace platform::ui {
namespace {

TEST(Fn, HoldsMoveOnlyAndLargeCallables) {
    auto owned = std::make_unique<int>(4);
    Fn<int(int)> small = [p = std::move(owned)](int x) { return *p + x; };
    EXPECT_EQ(small(1), 5);

    std::array<int, 64> big{};
    // A mark in the last slot shows that the whole array came along in the move.
    big[63] = 9;
    Fn<int()> large = [big] { return big[63]; };
    Fn<int()> moved = std::move(large);
    EXPECT_FALSE(large);
    EXPECT_EQ(moved(), 9);

    int counter = 0;
    // The closure counts in its own copy and reports through out, so 2 after two calls shows that
    // its state persists.
    Fn<void()> stateful = [counter, &out = counter]() mutable { out = ++counter; };
    stateful();
    stateful();
    EXPECT_EQ(counter, 2);
}

TEST(Fn, DestroyingReleasesTheCaptures) {
    auto held = std::make_shared<std::string>("held");
    std::weak_ptr<std::string> watch = held;
    {
        Fn<void()> f = [held = std::move(held)] {};
        Fn<void()> g;
        g = std::move(f);
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
}

TEST(Shared, OneHandlerForSeveralOwners) {
    int calls = 0;
    Shared<void(int)> handler = make_shared_fn<void(int)>([&](int n) { calls += n; });
    Shared<void(int)> other = handler;
    (*handler)(1);
    (*other)(2);
    EXPECT_EQ(calls, 3);
}

TEST(Subscription, EndsOnceWhenDestroyedOrReplaced) {
    int ended = 0;
    {
        Subscription a([&] { ++ended; });
        Subscription b = std::move(a);
        EXPECT_EQ(ended, 0);
        // Replacing runs the old closure at once (0 to 1); the new one adds its 10 at the scope's
        // end.
        b = Subscription([&] { ended += 10; });
        EXPECT_EQ(ended, 1);
    }
    EXPECT_EQ(ended, 11);
    Subscription kept([&] { ++ended; });
    std::move(kept).detach();
    EXPECT_EQ(ended, 11);
}

}  // namespace
}  // namespace platform::ui
