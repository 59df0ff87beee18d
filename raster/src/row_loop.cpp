#include "raster/row_loop.hpp"

#include "raster/pool_threads.hpp"

#include <algorithm>

#if defined(__SANITIZE_THREAD__)
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>
#else
#include <pthread.h>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_scheduler_observer.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#endif

namespace raster::detail {

#if defined(__SANITIZE_THREAD__)

// The pool library is not built for the thread sanitizer, which therefore cannot see how it
// hands a loop's tasks to its threads and back: every row written by a pool thread and read after
// the loop looks like a race. In that build rows run on plain threads the sanitizer follows: the
// caller and up to three helpers take rows from one counter, and the helpers are joined before
// the loop returns. Rows of one loop stay unordered among themselves, so a row that touches
// another's samples is still reported.
std::size_t workers() {
    return 4;
}

void run_rows(std::size_t rows, RowRangeBody body, void* context) {
    if (rows == 0) return;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t row = next.fetch_add(1); row < rows; row = next.fetch_add(1))
            body(context, row, row + 1);
    };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < std::min<std::size_t>(rows, 4); ++k) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

#else

// The arena's concurrency does not follow a process-wide limit on the pool's threads, so the
// smaller of the two.
std::size_t workers() {
    const std::size_t arena =
        static_cast<std::size_t>(std::max(tbb::this_task_arena::max_concurrency(), 1));
    const std::size_t allowed =
        tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    return std::clamp<std::size_t>(allowed, 1, arena);
}

// A pool thread is started by whichever thread hands the pool work when it wants one more, and
// starts with that thread's name (an export's draw thread, say, which the export counts as its
// own), keeping it while it waits for work. So the first loop of the process has the pool start
// all its threads from a thread of the pool's name, in an arena kept for the rest of the process,
// which keeps the threads there once the starting thread has ended.
void start_pool_threads() {
    static std::once_flag once;
    std::call_once(once, [] {
        static tbb::task_arena* const kept = new tbb::task_arena();
        std::thread starter([] {
            pthread_setname_np(pthread_self(), "raster: rows");
            kept->initialize();
            kept->execute([] { raster::visit_pool_threads([] {}); });
        });
        starter.join();
    });
}

// The pool may start further threads later, from the thread handing it rows and under its name;
// each pool thread takes the pool's name as it first enters the arena of a thread handing out
// rows, so that it is never taken for that thread's own.
class PoolThreadNames final : public tbb::task_scheduler_observer {
  public:
    PoolThreadNames() { observe(true); }
    ~PoolThreadNames() override { observe(false); }
    void on_scheduler_entry(bool is_worker) override {
        thread_local bool named = false;
        if (!is_worker || named) return;
        pthread_setname_np(pthread_self(), "raster: rows");
        named = true;
    }
};

void run_rows(std::size_t rows, RowRangeBody body, void* context) {
    if (rows == 0) return;
    start_pool_threads();
    thread_local PoolThreadNames names;  // in the calling thread's arena
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows, 1),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          body(context, range.begin(), range.end());
                      });
}

#endif

}  // namespace raster::detail

namespace raster {

std::size_t row_workers() {
    return detail::workers();
}

#if defined(__SANITIZE_THREAD__)

void visit_pool_threads(const std::function<void()>&) {}

#else

void visit_pool_threads(const std::function<void()>& visit) {
    // Every thread the arena may run, whatever limit on the pool's threads is in force now.
    const auto threads = static_cast<std::size_t>(std::max(tbb::this_task_arena::max_concurrency(), 1));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    std::atomic<std::size_t> begun{0};
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, threads, 1),
        [&](const tbb::blocked_range<std::size_t>&) {
            visit();
            ++begun;
            while (begun.load() < threads && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        },
        tbb::simple_partitioner());
}

#endif

}  // namespace raster
