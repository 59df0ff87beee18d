/*
 * Checks how an app owns records as entities and tells others about changes to them. A record is
 * read or changed through the app, which lends it to a callback; notifications, events, deferred
 * steps and releases raised meanwhile wait in a queue that is delivered when the outermost update
 * ends. Strong handles keep an entity alive, weak ones have to be upgraded first, and a
 * subscription ends when its handle is dropped. The later tests cover globals kept by type, the
 * app's launch and quit, handles that outlive the app, and the clocks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/test_app.hpp"

namespace platform::ui {
namespace {

struct Counter {
    int value = 0;
};

// Events are told apart by their C++ type, so Changed and Closed reach different subscribers even
// when one entity emits both.
struct Changed {
    int value;
};
struct Closed {};

// Holds its own subscription, so that releasing the watcher also ends its listening.
struct Watcher {
    std::vector<std::string> seen;
    Subscription subscription;
};

// The members depend on their order: the app comes from t and the counter from the app, and they
// are destroyed in reverse. `counter` is the sole strong handle to its entity, so assigning an
// empty handle to it releases the entity, and entity_count starts at 1.
class EntityTest : public ::testing::Test {
protected:
    TestApp t;
    App& app = t.app();
    Entity<Counter> counter = app.new_entity<Counter>([](Context<Counter>&) { return Counter{}; });
};

TEST_F(EntityTest, UpdateLendsTheRecordAndReturnsTheResult) {
    int result = app.update(counter, [](Counter& c, Context<Counter>&) { return c.value += 5; });
    EXPECT_EQ(result, 5);
    EXPECT_EQ(app.read(counter).value, 5);
}

using EntityDeathTest = EntityTest;

TEST_F(EntityDeathTest, ReEntrantUpdateAbortsNamingTheType) {
    // The threadsafe style runs the death test in a fresh process instead of going on in a forked
    // copy, which matters when threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(app.update(counter,
                            [&](Counter&, Context<Counter>& cx) {
                                // The outer update has lent this record out, so a second loan of
                                // it would give two callers mutable access at once. The app aborts
                                // and names the type.
                                cx.update(counter, [](Counter&, Context<Counter>&) {});
                            }),
                 "re-entrant update of entity .*Counter");
}

TEST_F(EntityTest, WeakUpdateAfterReleaseSaysEntityReleased) {
    WeakEntity<Counter> weak = counter.downgrade();
    auto alive = weak.update(app, [](Counter& c, Context<Counter>&) { return ++c.value; });
    EXPECT_EQ(alive, Result<int>(1));

    // Drops the last strong handle outside any update, so the release happens at once and the
    // count is already 0 on the next line.
    counter = Entity<Counter>();
    EXPECT_EQ(app.entity_count(), 0u);
    // The callback is not run; the caller gets an error as its result.
    auto gone = weak.update(app, [](Counter& c, Context<Counter>&) { return ++c.value; });
    ASSERT_FALSE(gone.has_value());
    EXPECT_EQ(error_text(gone.error()), "entity released");
    EXPECT_FALSE(weak.upgrade().has_value());
}

TEST_F(EntityTest, ReleaseWaitsForTheEndOfTheUpdate) {
    WeakEntity<Counter> weak = counter.downgrade();
    app.update([&](App& a) {
        counter = Entity<Counter>();
        // The record stays in place until the update ends, yet it can no longer be upgraded: once
        // the last strong handle is gone, a weak one cannot bring the entity back.
        EXPECT_EQ(a.entity_count(), 1u);
        EXPECT_FALSE(weak.upgrade().has_value());
    });
    EXPECT_EQ(app.entity_count(), 0u);
}

TEST_F(EntityTest, NotificationsCollapseAndArriveAfterTheUpdate) {
    int runs = 0;
    Subscription s = app.observe<Counter>(counter, [&](Entity<Counter>, App&) {
        ++runs;
        return true;
    });
    app.update(counter, [&](Counter&, Context<Counter>& cx) {
        cx.notify();
        cx.notify();
        cx.notify();
        // Nothing is delivered while the record is lent out. The three calls then make a single
        // run, and a notify in a later update makes another.
        EXPECT_EQ(runs, 0);
    });
    EXPECT_EQ(runs, 1);
    app.update(counter, [](Counter&, Context<Counter>& cx) { cx.notify(); });
    EXPECT_EQ(runs, 2);
}

TEST_F(EntityTest, ObserverAnsweringFalseIsGone) {
    int runs = 0;
    Subscription s = app.observe<Counter>(counter, [&](Entity<Counter>, App&) {
        ++runs;
        return false;
    });
    // Outside an update, each notify is delivered before the call returns. The first answer of
    // false removes the observer, so the other two calls find nobody.
    for (int i = 0; i < 3; ++i) app.notify(counter.entity_id());
    EXPECT_EQ(runs, 1);
}

TEST_F(EntityTest, DroppingTheSubscriptionStopsDelivery) {
    int runs = 0;
    // Held by pointer so that the test can drop the subscription at a chosen moment.
    auto s = std::make_unique<Subscription>(app.observe<Counter>(counter, [&](Entity<Counter>, App&) {
        ++runs;
        return true;
    }));
    app.notify(counter.entity_id());
    s.reset();
    app.notify(counter.entity_id());
    EXPECT_EQ(runs, 1);

    Subscription kept = app.observe<Counter>(counter, [&](Entity<Counter>, App&) {
        ++runs;
        return true;
    });
    // Detaching gives up the handle without ending the observer. The next notify therefore raises
    // the count from 1 to 2; the observer dropped earlier adds nothing.
    std::move(kept).detach();
    app.notify(counter.entity_id());
    EXPECT_EQ(runs, 2);
}

TEST_F(EntityTest, ObserversChangedDuringDeliveryTakeEffectNextTime) {
    std::vector<std::string> log;
    // Declared ahead of the first observer, whose callback assigns to both.
    Subscription second;
    Subscription added;
    bool adding = true;
    Subscription first = app.observe<Counter>(counter, [&](Entity<Counter>, App& a) {
        log.push_back("first");
        second = Subscription();  // ends an observer that has not run yet
        // Registers the extra observer on the first delivery and not again on later ones.
        if (std::exchange(adding, false)) {
            added = a.observe<Counter>(counter, [&](Entity<Counter>, App&) {
                log.push_back("added");
                return true;
            });
        }
        return true;
    });
    second = app.observe<Counter>(counter, [&](Entity<Counter>, App&) {
        log.push_back("second");
        return true;
    });
    app.notify(counter.entity_id());
    // One delivery, one entry. "second" was ended before its turn came, and "added" joined too
    // late for the round in progress. On the next notify the log gains "first" and "added".
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    app.notify(counter.entity_id());
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "added"}));
}

TEST_F(EntityTest, EffectsRaisedDuringDeliveryArriveInTheSameFlush) {
    auto other = app.new_entity<Counter>([](Context<Counter>&) { return Counter{}; });
    std::vector<std::string> log;
    Subscription chain = app.observe<Counter>(counter, [&](Entity<Counter>, App& a) {
        // Raises a new notification while one is being delivered. It joins the queue being worked
        // off, so both entries are in the log when the single update below returns.
        a.update(other, [](Counter& c, Context<Counter>& cx) {
            ++c.value;
            cx.notify();
        });
        log.push_back("counter observed");
        return true;
    });
    Subscription tail = app.observe<Counter>(other, [&](Entity<Counter>, App&) {
        log.push_back("other observed");
        return true;
    });
    app.update(counter, [](Counter&, Context<Counter>& cx) { cx.notify(); });
    EXPECT_EQ(log, (std::vector<std::string>{"counter observed", "other observed"}));
    EXPECT_EQ(app.read(other).value, 1);
}

TEST_F(EntityTest, EventsReachOnlySubscribersOfTheirType) {
    std::vector<std::string> log;
    Subscription changed = app.subscribe<Changed>(
        counter, [&](Entity<Counter>, const Changed& e, App&) {
            log.push_back("changed " + std::to_string(e.value));
        });
    Subscription closed = app.subscribe<Closed>(
        counter, [&](Entity<Counter>, const Closed&, App&) { log.push_back("closed"); });
    app.update(counter, [](Counter&, Context<Counter>& cx) {
        // Events do not collapse as notifications do: both arrive, in the order they were emitted,
        // and the Closed subscriber sees neither.
        cx.emit(Changed{7});
        cx.emit(Changed{8});
    });
    EXPECT_EQ(log, (std::vector<std::string>{"changed 7", "changed 8"}));
    app.update(counter, [](Counter&, Context<Counter>& cx) { cx.emit(Closed{}); });
    EXPECT_EQ(log.back(), "closed");
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(EntityTest, EntityObserversLiveAsLongAsTheObservingEntity) {
    auto watcher = app.new_entity<Watcher>([&](Context<Watcher>& cx) {
        Watcher w;
        // Subscribing through the context passes the watcher's own record to the handler along
        // with the event, and the handler can notify on the watcher's behalf.
        w.subscription = cx.subscribe<Changed>(
            counter, [](Watcher& self, Entity<Counter>, const Changed& e, Context<Watcher>& wcx) {
                self.seen.push_back(std::to_string(e.value));
                wcx.notify();
            });
        return w;
    });
    app.update(counter, [](Counter&, Context<Counter>& cx) { cx.emit(Changed{1}); });
    EXPECT_EQ(app.read(watcher).seen, std::vector<std::string>{"1"});

    // Releasing the watcher destroys its record and with it the subscription. The second event has
    // no receiver, and the remaining count of 1 is the counter.
    watcher = Entity<Watcher>();
    app.update(counter, [](Counter&, Context<Counter>& cx) { cx.emit(Changed{2}); });
    EXPECT_EQ(app.entity_count(), 1u);
}

TEST_F(EntityTest, EffectsArriveInOrderAfterTheOutermostUpdate) {
    std::vector<std::string> log;
    struct Flag {
        bool on = false;
    };
    app.set_global(Flag{});
    Subscription n = app.observe<Counter>(counter, [&](Entity<Counter>, App&) {
        log.push_back("notify");
        return true;
    });
    Subscription e = app.subscribe<Changed>(
        counter, [&](Entity<Counter>, const Changed&, App&) { log.push_back("event"); });
    Subscription g = app.observe_global<Flag>([&](App&) { log.push_back("global"); });
    // Starts at 4 so that "release 4" shows the observer receives the record with its last value,
    // before it is destroyed.
    auto doomed = app.new_entity<Counter>([](Context<Counter>&) { return Counter{4}; });
    Subscription r = app.observe_release<Counter>(
        doomed, [&](Counter& c, App&) { log.push_back("release " + std::to_string(c.value)); });

    // Raises each kind of effect inside one update. The queue keeps the order of raising: global,
    // notify, event, deferred. The release comes last, and "end of update" stands before them all
    // because nothing is delivered until this callback has returned.
    app.update([&](App& a) {
        a.update_global<Flag>([&](Flag& f, App& inner) {
            f.on = true;
            inner.update(counter, [&](Counter& c, Context<Counter>& cx) {
                c.value = 9;
                cx.notify();
                cx.emit(Changed{1});
            });
        });
        a.defer([&](App&) { log.push_back("deferred"); });
        doomed = Entity<Counter>();
        log.push_back("end of update");
    });
    // The global's notification was queued when its update began.
    EXPECT_EQ(log, (std::vector<std::string>{"end of update", "global", "notify", "event",
                                             "deferred", "release 4"}));
}

TEST_F(EntityTest, DeferredStepRunsAfterTheOuterUpdateAndBeforeTheNextEvent) {
    std::vector<std::string> log;
    app.update([&](App& a) {
        a.update(counter, [&](Counter&, Context<Counter>& cx) {
            // Queued from the inner update, but it waits for the outer one as well, so "outer" is
            // logged before it.
            cx.defer([&](App&) { log.push_back("deferred"); });
            log.push_back("inner");
        });
        log.push_back("outer");
    });
    log.push_back("next event");
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer", "deferred", "next event"}));

    // Outside an update the step waits for the next turn of the main loop.
    app.defer([&](App&) { log.push_back("posted"); });
    EXPECT_EQ(log.back(), "next event");
    t.platform().run_until_parked();
    EXPECT_EQ(log.back(), "posted");
}

struct Theme {
    std::string name;
};

TEST_F(EntityTest, GlobalsByType) {
    EXPECT_FALSE(app.has_global<Theme>());
    EXPECT_EQ(app.try_global<Theme>(), nullptr);
    int fired = 0;
    Subscription s = app.observe_global<Theme>([&](App&) { ++fired; });
    // Setting a global tells its observers, the first time too.
    app.set_global(Theme{"light"});
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(app.global<Theme>().name, "light");

    app.update_global<Theme>([](Theme& theme, App&) { theme.name = "dark"; });
    EXPECT_EQ(fired, 2);
    // Observers are told after any update_global, even when the callback changed nothing, so they
    // must not take the call as proof of a change.
    app.update_global<Theme>([](Theme&, App&) {});
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(app.try_global<Theme>()->name, "dark");
}

TEST_F(EntityDeathTest, AbsentGlobalAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Reading with global needs the value to be there and aborts otherwise; try_global gives null
    // for a type that may be absent.
    EXPECT_DEATH(app.global<Theme>(), "no global of type .*Theme");
}

TEST_F(EntityTest, ReleasingAnEntityReleasesWhatItHolds) {
    struct Holder {
        Entity<Counter> held;
    };
    WeakEntity<Counter> weak = counter.downgrade();
    auto holder = app.new_entity<Holder>([&](Context<Holder>&) { return Holder{counter}; });
    // The holder's copy of the handle is now the last strong one, so the counter lives on.
    counter = Entity<Counter>();
    EXPECT_TRUE(weak.upgrade().has_value());
    // Destroying the holder's record drops the handle inside it, which releases the counter as
    // well. Both are gone when this line is done, and the count is 0.
    holder = Entity<Holder>();
    EXPECT_FALSE(weak.upgrade().has_value());
    EXPECT_EQ(app.entity_count(), 0u);
}

TEST_F(EntityTest, ContextKnowsItsOwnEntity) {
    // The id is already known while the record is being built, so the builder can store it.
    auto self = app.new_entity<Counter>([](Context<Counter>& cx) {
        return Counter{static_cast<int>(cx.entity_id())};
    });
    EXPECT_EQ(app.read(self).value, static_cast<int>(self.entity_id()));
    app.update(self, [&](Counter&, Context<Counter>& cx) {
        EXPECT_EQ(cx.weak_entity().upgrade(), std::optional(self));
    });
}

TEST(AppLifecycle, QuitRunsDutiesInOrderThenEndsTheLoop) {
    TestApp t;
    std::vector<int> order;
    Subscription a = t.app().on_app_quit([&](App& app) {
        order.push_back(1);
        // The quitting flag is set before the duties run, so a duty can tell that the app is
        // ending.
        EXPECT_TRUE(app.is_quitting());
    });
    Subscription b = t.app().on_app_quit([&](App&) { order.push_back(2); });
    AsyncApp async = t.app().to_async();
    EXPECT_FALSE(async.is_released());
    t.app().quit();
    // The second quit has no effect: each duty has run once, and the platform was told once.
    t.app().quit();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(t.platform().quit_calls(), 1);
    // After quitting, async access is refused although the App object still exists here; the
    // callback is not run.
    auto refused = async.update([](App&) { return 1; });
    EXPECT_EQ(refused, Result<int>(std::unexpected(UiError::AppReleased)));
}

TEST(AppLifecycle, RunCallsLaunchOnceInsideAnUpdate) {
    TestApp t;
    int launches = 0;
    t.app().run([&](App& app) {
        ++launches;
        // Deferred from inside the launch update, so the count is still 1 on the next line and
        // becomes 11 once the launch callback has returned.
        app.defer([&](App&) { launches += 10; });
        EXPECT_EQ(launches, 1);
    });
    EXPECT_EQ(launches, 11);
}

TEST(AppLifecycle, WindowClosedObserversRunForEachClose) {
    TestApp t;
    int closes = 0;
    Subscription s = t.app().on_window_closed([&](App&) { ++closes; });
    // Reports a close directly, without a real window, to check that two closes give two calls and
    // do not collapse into one.
    t.app().window_closed();
    t.app().window_closed();
    EXPECT_EQ(closes, 2);
}

TEST(AppLifecycle, AsyncAppFailsOnceTheAppIsGone) {
    // These three are declared outside the block so that they outlive the app created in it.
    std::optional<AsyncApp> async;
    Entity<Counter> leftover;
    WeakEntity<Counter> weak;
    {
        TestApp t;
        async = t.app().to_async();
        // A strong handle that is still held when the app goes away. It does not keep the entity
        // alive past the app, as the failed upgrade at the end shows.
        leftover = t.app().new_entity<Counter>([](Context<Counter>&) { return Counter{3}; });
        weak = leftover.downgrade();
        auto value = async->update_entity(weak, [](Counter& c, Context<Counter>&) { return c.value; });
        EXPECT_EQ(value, Result<int>(3));
    }
    EXPECT_TRUE(async->is_released());
    // With the app gone the error is AppReleased and not the one for a released entity, so a
    // caller can tell the two apart.
    auto gone = async->update_entity(weak, [](Counter& c, Context<Counter>&) { return c.value; });
    EXPECT_EQ(gone, Result<int>(std::unexpected(UiError::AppReleased)));
    EXPECT_FALSE(weak.upgrade().has_value());
}

TEST(AppClocks, FollowTheTestPlatform) {
    TestApp t;
    const Instant start = t.app().now();
    const WallTime wall = t.app().wall_now();
    // Time stands still on the test platform until the test moves it, so the differences can be
    // compared exactly. One step moves the steady clock and the wall clock alike.
    t.platform().advance_clock(std::chrono::seconds(2));
    EXPECT_EQ(t.app().now() - start, std::chrono::seconds(2));
    EXPECT_EQ(t.app().wall_now() - wall, std::chrono::seconds(2));
    const WallTime set = std::chrono::sys_days(std::chrono::year(2030) / 6 / 1);
    // Sets the wall clock to a chosen date, here 1 June 2030, instead of moving it by a step.
    t.platform().set_wall_clock(set);
    EXPECT_EQ(t.app().wall_now(), set);
}

}  // namespace
}  // namespace platform::ui
