/*
 * Runs coroutines, entity-bound tasks, background jobs and channels on a clock that the tests move
 * by hand, so nothing sleeps in real time. Work is queued through spawn and gets its turns inside
 * advance_clock or run_until_parked; expectations come after such a call. A Task<> owns its
 * coroutine: the tests keep it in a local or an entity, detach it, or assign an empty Task<> over
 * it to cancel. Coroutines often write to locals captured by reference, so those locals are
 * declared before the tasks and outlive them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/app.hpp"
#include "platform/ui/channel.hpp"
#include "platform/ui/test_app.hpp"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;

class ExecutorTest : public ::testing::Test {
protected:
    // Has to stay the first member: the two references below are initialised from it, and members
    // are built in declaration order.
    TestApp t;
    App& app = t.app();
    TestPlatform& platform = t.platform();
};

// One notice at a time; each showing schedules its own dismissal 8 s later, which does
// nothing when a newer notice has been shown since.
struct NoticeHost {
    // Id of the newest notice, 0 before the first. Pre-increment in show_notice makes the first id
    // 1.
    std::uint64_t next_id = 0;
    std::optional<std::string> shown;
    int dismissals = 0;
};

void show_notice(App& app, std::string text) {
    std::uint64_t id = app.update_global<NoticeHost>([&](NoticeHost& host, App&) {
        host.shown = std::move(text);
        return ++host.next_id;
    });
    // Older timers are not cancelled, so several may be waiting at once. The coroutine reads id
    // through its closure after the wait, so the closure must live as long as the waiting frame.
    app.spawn([id](AsyncApp async) -> Task<> {
           co_await async.timer(8s);
           (void)async.update([&](App& a) {
               a.update_global<NoticeHost>([&](NoticeHost& host, App&) {
                   // In the test below, the timer with id 1 wakes at 8 s, finds next_id at 2 and
                   // leaves; the one with id 2 wakes at 13 s, matches and clears the notice.
                   if (host.next_id != id) return;
                   host.shown.reset();
                   ++host.dismissals;
               });
           });
       })
        .detach();
}

TEST_F(ExecutorTest, NewerNoticeOutlivesTheOlderTimer) {
    app.set_global(NoticeHost{});
    show_notice(app, "Copied.");
    platform.advance_clock(5s);
    show_notice(app, "Deleted.");
    platform.advance_clock(3s);  // t = 8 s: the first timer fires and finds a newer notice
    EXPECT_EQ(app.global<NoticeHost>().dismissals, 0);
    EXPECT_EQ(app.global<NoticeHost>().shown, "Deleted.");
    // The second notice was shown at 5 s and is due at 13 s; this stops 1 ms short.
    platform.advance_clock(5s - 1ms);
    EXPECT_EQ(app.global<NoticeHost>().dismissals, 0);
    platform.advance_clock(1ms);  // t = 13 s
    EXPECT_EQ(app.global<NoticeHost>().dismissals, 1);
    EXPECT_FALSE(app.global<NoticeHost>().shown.has_value());
    platform.advance_clock(60s);
    EXPECT_EQ(app.global<NoticeHost>().dismissals, 1);
}

// An approval that is refused unless an answer arrives within 120 s.
struct Approval {
    std::optional<bool> outcome;
    // Owned by the entity, so the wait ends with it, or earlier when an empty task is assigned
    // here.
    Task<> timeout;
};

Entity<Approval> ask_for_approval(App& app) {
    return app.new_entity<Approval>([](Context<Approval>& cx) {
        Approval approval;
        // The task lives inside the entity it updates. It therefore gets a weak handle: a strong
        // one would form a cycle that keeps both alive for the whole wait.
        approval.timeout = cx.spawn([](WeakEntity<Approval> self, AsyncApp async) -> Task<> {
            co_await async.timer(120s);
            (void)async.update_entity(self, [](Approval& a, Context<Approval>&) {
                // Tests for a missing answer, not for a false one, so an answer already given is
                // left as it is.
                if (!a.outcome) a.outcome = false;
            });
        });
        return approval;
    });
}

TEST_F(ExecutorTest, ApprovalTimesOutAfter120Seconds) {
    auto approval = ask_for_approval(app);
    platform.advance_clock(120s - 1ms);
    EXPECT_EQ(app.read(approval).outcome, std::nullopt);
    platform.advance_clock(1ms);
    EXPECT_EQ(app.read(approval).outcome, std::optional(false));
}

TEST_F(ExecutorTest, AnsweredApprovalIsKept) {
    auto approval = ask_for_approval(app);
    platform.advance_clock(30s);
    app.update(approval, [](Approval& a, Context<Approval>&) {
        a.outcome = true;
        // Drops the wait 90 s before its deadline. The check inside the timeout would also keep
        // the answer, so the result does not depend on this line alone.
        a.timeout = Task<>();
    });
    platform.advance_clock(120s);
    EXPECT_EQ(app.read(approval).outcome, std::optional(true));
}

TEST_F(ExecutorTest, TimersFireAtTheirOwnTimeInOrder) {
    const Instant start = app.now();
    std::vector<std::pair<std::string, Duration>> fired;
    auto after = [&](std::string name, Duration delay) {
        return app.spawn([&fired, &start, name, delay](AsyncApp async) -> Task<> {
            co_await async.timer(delay);
            (void)async.update([&](App& a) { fired.emplace_back(name, a.now() - start); });
        });
    };
    Task<> late = after("late", 8s);
    Task<> early = after("early", 3s);
    Task<> tie = after("tie", 3s);
    // One jump covers all three deadlines, yet each task must read its own time, 3 s or 8 s, from
    // now(). The clock therefore has to stop at each deadline on the way to 60 s. Equal deadlines
    // keep the order in which they were spawned.
    platform.advance_clock(60s);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, Duration>>{
                         {"early", 3s}, {"tie", 3s}, {"late", 8s}}));
}

TEST_F(ExecutorTest, TickLoopRuns30TurnsIn480ms) {
    int ticks = 0;
    Task<> loop = app.spawn([&ticks](AsyncApp async) -> Task<> {
        for (;;) {
            co_await async.timer(16ms);
            ++ticks;
        }
    });
    // 480 / 16 = 30, so the last tick falls exactly on the end of the advance and must still
    // count. Timers started during an advance have to run within that same advance.
    platform.advance_clock(480ms);
    EXPECT_EQ(ticks, 30);
    loop = Task<>();
    platform.advance_clock(480ms);
    EXPECT_EQ(ticks, 30);
}

TEST_F(ExecutorTest, DestroyedTaskHasNoEffectDetachedTaskDoes) {
    std::vector<std::string> log;
    auto after = [&log](std::string text) {
        return [&log, text](AsyncApp async) -> Task<> {
            co_await async.timer(1s);
            log.push_back(text);
        };
    };
    Task<> dropped = app.spawn(after("dropped"));
    app.spawn(after("detached")).detach();
    Task<> never_started = app.spawn(after("never started"));
    // Replaced before the clock moves, so its wait has had no chance to end.
    never_started = Task<>();
    platform.advance_clock(500ms);
    // At 500 ms the task is halfway through its 1 s wait. The next advance reaches 1.5 s, past the
    // point where it would have logged.
    dropped = Task<>();
    platform.advance_clock(1s);
    EXPECT_EQ(log, std::vector<std::string>{"detached"});
}

Task<int> twice(int v) { co_return v * 2; }

TEST_F(ExecutorTest, TasksAwaitTasks) {
    std::optional<int> result;
    Task<> outer = app.spawn([&result](AsyncApp) -> Task<> {
        int a = co_await twice(3);
        int b = co_await twice(a);
        result = b;
    });
    // No timer is involved, so the clock can stand still: 3 becomes 6, then 12.
    platform.run_until_parked();
    EXPECT_EQ(result, 12);
    EXPECT_TRUE(outer.is_finished());
}

TEST_F(ExecutorTest, TaskDestroyingItselfWhileRunningEndsAtItsNextPause) {
    struct Holder {
        Task<> task;
        int steps = 0;
    };
    auto holder = app.new_entity<Holder>([](Context<Holder>&) { return Holder{}; });
    app.update(holder, [](Holder& h, Context<Holder>& cx) {
        h.task = cx.spawn([](WeakEntity<Holder> self, AsyncApp async) -> Task<> {
            for (;;) {
                (void)async.update_entity(self, [](Holder& h, Context<Holder>&) {
                    // The second turn destroys the handle of the very coroutine that is running.
                    // Its frame has to survive until the co_await below, since control still
                    // returns into it; there it ends, and the rest of the 10 s adds no third step.
                    if (++h.steps == 2) h.task = Task<>();
                });
                co_await async.timer(1s);
            }
        });
    });
    platform.advance_clock(10s);
    EXPECT_EQ(app.read(holder).steps, 2);
}

TEST_F(ExecutorTest, BackgroundResultsReachTheMainThread) {
    struct Job {
        std::vector<int> results;
    };
    auto job = app.new_entity<Job>([](Context<Job>&) { return Job{}; });
    std::vector<Task<>> tasks;
    for (int i = 0; i < 5; ++i) {
        tasks.push_back(app.update(job, [i](Job&, Context<Job>& cx) {
            return cx.spawn([i](WeakEntity<Job> self, AsyncApp async) -> Task<> {
                // Only the multiplication runs in the background. The entity is touched after the
                // await, back in the task spawned from its context.
                int value = co_await async.background_executor().spawn([i] { return i * i; });
                (void)async.update_entity(self, [&](Job& j, Context<Job>&) {
                    j.results.push_back(value);
                });
            });
        }));
    }
    platform.run_until_parked();
    std::vector<int> results = app.read(job).results;
    // Background jobs may finish in any order, so the results are sorted before they are compared.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{0, 1, 4, 9, 16}));
}

TEST_F(ExecutorTest, BackgroundOrderFollowsTheSeed) {
    auto order_for = [](std::uint64_t seed) {
        TestApp seeded(seed);
        auto order = std::make_shared<std::vector<int>>();
        for (int i = 0; i < 8; ++i) {
            seeded.app().background_executor().spawn([order, i] { order->push_back(i); }).detach();
        }
        seeded.run_until_parked();
        return *order;
    };
    // Compares two runs with one seed rather than naming an order, so a change to the shuffling
    // does not break the test as long as it stays repeatable.
    EXPECT_EQ(order_for(7), order_for(7));
    EXPECT_EQ(order_for(7).size(), 8u);
}

TEST_F(ExecutorTest, ResultForAGoneEntityIsDropped) {
    struct Job {
        int value = 0;
    };
    auto job = app.new_entity<Job>([](Context<Job>&) { return Job{}; });
    Result<void> outcome;
    app.spawn([weak = job.downgrade(), &outcome](AsyncApp async) -> Task<> {
           int value = co_await async.background_executor().spawn([] { return 42; });
           outcome = async.update_entity(weak, [&](Job& j, Context<Job>&) { j.value = value; });
       })
        .detach();
    // Releases the entity while the coroutine holds just a weak handle. The background value still
    // arrives, but the update returns an error and its closure does not run.
    job = Entity<Job>();
    platform.run_until_parked();
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(error_text(outcome.error()), "entity released");
}

TEST(TaskLifetime, TaskOutlivingTheAppIsDestroyedCleanly) {
    bool ran_on = false;
    Task<> survivor;
    {
        TestApp t;
        survivor = t.app().spawn([&ran_on](AsyncApp async) -> Task<> {
            co_await async.timer(1s);
            ran_on = true;
        });
        // Lets the coroutine start and reach its timer, so that a waiting frame is what outlives
        // the app.
        t.run_until_parked();
    }
    // Its executor is gone: detaching destroys the waiting frame instead of keeping it.
    std::move(survivor).detach();
    EXPECT_FALSE(ran_on);
}

TEST_F(ExecutorTest, UnboundedChannelDeliversInOrderThenEnds) {
    auto [tx, rx] = unbounded<int>();
    std::vector<int> received;
    bool ended = false;
    Task<> reader = app.spawn([rx = std::move(rx), &received, &ended](AsyncApp) mutable -> Task<> {
        while (auto value = co_await rx.recv()) received.push_back(*value);
        ended = true;
    });
    platform.run_until_parked();
    EXPECT_TRUE(received.empty());
    Sender<int> copy = tx;
    EXPECT_TRUE(tx.send(1));
    EXPECT_TRUE(copy.send(2));
    platform.run_until_parked();
    EXPECT_EQ(received, (std::vector<int>{1, 2}));
    { auto gone = std::move(tx); }
    // One sender is gone but the copy keeps the channel open. The 3 is queued before the last
    // sender goes, and the reader must receive it before it sees the end.
    EXPECT_TRUE(copy.send(3));
    { auto gone = std::move(copy); }
    platform.run_until_parked();
    EXPECT_EQ(received, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ended);
}

TEST_F(ExecutorTest, SendingToAGoneReceiverFails) {
    auto [tx, rx] = unbounded<int>();
    { auto gone = std::move(rx); }
    EXPECT_FALSE(tx.send(1));
}

TEST_F(ExecutorTest, BoundedChannelRefusesWhenFull) {
    auto [tx, rx] = bounded<int>(2);
    EXPECT_TRUE(tx.try_send(1));
    EXPECT_TRUE(tx.try_send(2));
    EXPECT_FALSE(tx.try_send(3));
    EXPECT_EQ(rx.try_recv(), 1);
    // Taking 1 freed one of the two places. The refused 3 was not queued, so 2 and 4 are what
    // remain.
    EXPECT_TRUE(tx.try_send(4));
    EXPECT_EQ(rx.try_recv(), 2);
    EXPECT_EQ(rx.try_recv(), 4);
    EXPECT_EQ(rx.try_recv(), std::nullopt);
}

TEST_F(ExecutorTest, OneshotGivesTheValueOrNothing) {
    auto [tx, rx] = oneshot<std::string>();
    auto [silent_tx, silent_rx] = oneshot<std::string>();
    std::vector<std::optional<std::string>> answers;
    Task<> waiter = app.spawn([rx = std::move(rx), silent_rx = std::move(silent_rx),
                               &answers](AsyncApp) mutable -> Task<> {
        answers.push_back(co_await rx);
        answers.push_back(co_await silent_rx);
    });
    platform.run_until_parked();
    EXPECT_TRUE(std::move(tx).send("yes"));
    { auto gone = std::move(silent_tx); }
    // The silent sender is dropped while the waiter is still on the first answer, so an await that
    // begins after the drop must also give nullopt.
    platform.run_until_parked();
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"yes", std::nullopt}));
}

}  // namespace
}  // namespace platform::ui
