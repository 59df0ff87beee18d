#include "raster/row_loop.hpp"

#include "raster/pool_threads.hpp"

#include <algorithm>

#if defined(__SANITIZE_THREAD__)
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>
#else
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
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

// One row runs here; more are handed to the pool from a thread of its name.
void run_rows(std::size_t rows, RowRangeBody body, void* context) {
    if (rows == 0) return;
    if (rows == 1) {
        body(context, 0, 1);
        return;
    }
    raster::on_pool_thread([&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, rows, 1),
                          [&](const tbb::blocked_range<std::size_t>& range) {
                              body(context, range.begin(), range.end());
                          });
    });
}

#endif

}  // namespace raster::detail

namespace raster {

std::size_t row_workers() {
    return detail::workers();
}

}  // namespace raster
