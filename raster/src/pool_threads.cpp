#include "raster/pool_threads.hpp"

#include <immintrin.h>
#include <pthread.h>
#include <tbb/task_arena.h>
#include <tbb/task_scheduler_observer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace raster::detail {
namespace {

constexpr const char* pool_name = "raster: rows";

// Whether this thread carries the pool's name.
thread_local bool pool_named = false;

void take_pool_name() {
    if (pool_named) return;
    pthread_setname_np(pthread_self(), pool_name);
    pool_named = true;
}

// A pool thread started under another name (by a thread that lifted a process-wide limit on the
// pool's threads, say, or that runs a loop of its own on the pool) takes the pool's name as it
// enters a hand-out thread's arena.
class PoolNames final : public tbb::task_scheduler_observer {
  public:
    explicit PoolNames(tbb::task_arena& arena) : tbb::task_scheduler_observer(arena) {
        observe(true);
    }
    ~PoolNames() override { observe(false); }
    void on_scheduler_entry(bool) override { take_pool_name(); }
};

// Waits until `value` differs from `old`: spinning first, as a frame's loops come one after
// another and a sleeping thread takes tens of microseconds to wake, then sleeping.
void wait_while_equal(const std::atomic<std::uint32_t>& value, std::uint32_t old) {
    constexpr int spins = 4096;  // some 100 us of pauses
    for (int i = 0; i < spins; ++i) {
        if (value.load(std::memory_order_acquire) != old) return;
        _mm_pause();
    }
    while (value.load(std::memory_order_acquire) == old) value.wait(old, std::memory_order_acquire);
}

// A thread started with the pool's name: the starting thread carries it while it starts one.
template <class Body>
std::thread started_under_pool_name(Body body) {
    char own[16] = {};
    pthread_getname_np(pthread_self(), own, sizeof own);
    struct Restore {
        const char* name;
        ~Restore() { pthread_setname_np(pthread_self(), name); }
    } restore{own};
    pthread_setname_np(pthread_self(), pool_name);
    return std::thread(std::move(body));
}

// One thread's hand-out thread: it runs the work its owner posts, one at a time, while the owner
// waits.
class HandOutThread {
  public:
    HandOutThread() : thread_(started_under_pool_name([this] { serve(); })) {}
    ~HandOutThread() {
        stop_ = true;
        posted_.fetch_add(1, std::memory_order_release);
        posted_.notify_one();
        thread_.join();
    }
    HandOutThread(const HandOutThread&) = delete;
    HandOutThread& operator=(const HandOutThread&) = delete;

    void run(PoolWork work, void* context, int width) {
        work_ = work;
        context_ = context;
        width_ = width;
        const std::uint32_t ticket = done_.load(std::memory_order_relaxed) + 1;
        posted_.fetch_add(1, std::memory_order_release);
        posted_.notify_one();
        wait_while_equal(done_, ticket - 1);
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }

  private:
    void serve() {
        pool_named = true;
        std::optional<tbb::task_arena> arena;
        std::optional<PoolNames> names;  // ends before its arena
        int arena_width = 0;
        for (std::uint32_t seen = 0;;) {
            wait_while_equal(posted_, seen);
            seen = posted_.load(std::memory_order_acquire);
            if (stop_) return;
            if (arena_width != width_) {
                names.reset();
                arena.emplace(width_);
                names.emplace(*arena);
                arena_width = width_;
            }
            try {
                arena->execute([this] { work_(context_); });
            } catch (...) {
                error_ = std::current_exception();
            }
            done_.fetch_add(1, std::memory_order_release);
            done_.notify_one();
        }
    }

    // Written by the owner before it posts, read by the hand-out thread after.
    PoolWork work_ = nullptr;
    void* context_ = nullptr;
    int width_ = 1;
    bool stop_ = false;
    // Written by the hand-out thread before it counts the work done.
    std::exception_ptr error_;
    std::atomic<std::uint32_t> posted_{0};
    std::atomic<std::uint32_t> done_{0};
    std::thread thread_;
};

}  // namespace

void run_on_pool_thread(PoolWork work, void* context) {
    if (pool_named) {
        work(context);
        return;
    }
    thread_local HandOutThread hand_out;
    hand_out.run(work, context, std::max(tbb::this_task_arena::max_concurrency(), 1));
}

}  // namespace raster::detail
