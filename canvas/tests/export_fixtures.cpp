#include "export_fixtures.hpp"

#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

namespace canvas::exporting::testing {
namespace {

// The ids of the threads that ran when the current test started.
std::set<std::string>& threads_at_test_start() {
    static std::set<std::string> ids;
    return ids;
}

std::set<std::string> thread_ids() {
    std::set<std::string> ids;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error))
        ids.insert(task.path().filename().string());
    return ids;
}

// A thread that ran when a test started is none of its export's: a pool thread an earlier test's
// export started, say, which took the name of the export thread that started it.
class ThreadsAtTestStart final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { threads_at_test_start() = thread_ids(); }
};

[[maybe_unused]] const bool threads_at_test_start_kept = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ThreadsAtTestStart);
    return true;
}();

// The ids of the pool's idle threads: each takes one of as many tasks as the pool runs at once,
// which wait for each other (a fifth of a second at most). A pool thread that an export thread
// started has that thread's name without being the export's.
std::set<std::string> idle_pool_thread_ids() {
#if defined(__SANITIZE_THREAD__)
    // The pool library is not built for the thread sanitizer, which would take the hand-over of
    // these tasks to its threads for races.
    return {};
#else
    const int tasks = tbb::this_task_arena::max_concurrency();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    std::mutex mutex;
    std::set<std::string> ids;
    std::atomic<int> begun{0};
    tbb::parallel_for(
        0, tasks, 1,
        [&](int) {
            {
                const std::lock_guard lock(mutex);
                ids.insert(std::to_string(::gettid()));
            }
            ++begun;
            while (begun.load() < tasks && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
        },
        tbb::simple_partitioner{});
    return ids;
#endif
}

// The names of the threads that begin with "export: ", but for those in `left_out`.
std::multiset<std::string> export_thread_names(const std::set<std::string>& left_out) {
    std::multiset<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string id = task.path().filename().string();
        if (threads_at_test_start().contains(id) || left_out.contains(id)) continue;
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.starts_with("export: ")) names.insert(name);
    }
    return names;
}

}  // namespace

std::shared_ptr<const compositor::Composition> solid_composition(std::uint32_t width,
                                                                 std::uint32_t height,
                                                                 std::array<double, 4> colour) {
    compositor::CompositionSettings settings;
    settings.width = width;
    settings.height = height;
    settings.frame_rate = 30;
    settings.duration = 1000;
    compositor::CompositionLayer layer;
    layer.id = 1;
    layer.start = -std::numeric_limits<double>::infinity();
    layer.end = std::numeric_limits<double>::infinity();
    layer.source = compositor::CompositionSolid{
        width, height, compositor::ColourValue(colour)};
    std::vector<compositor::CompositionLayer> layers;
    layers.push_back(std::move(layer));
    return std::make_shared<const compositor::Composition>(settings, std::move(layers));
}

std::multiset<std::string> export_thread_names() {
    return export_thread_names(idle_pool_thread_ids());
}

::testing::AssertionResult wait_for_export_threads(const std::multiset<std::string>& names) {
    std::multiset<std::string> running;
    // Asked for once a second, as pool threads can start at any time.
    std::set<std::string> pool;
    for (int i = 0; i < 6000; ++i) {
        if (i % 100 == 0) pool = idle_pool_thread_ids();
        running = export_thread_names(pool);
        if (running == names) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "running:";
    for (const std::string& name : running) failure << " \"" << name << '"';
    return failure;
}

}  // namespace canvas::exporting::testing
