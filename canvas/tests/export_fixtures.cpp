#include "export_fixtures.hpp"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

#include "raster/pool_threads.hpp"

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

// The ids of the row pool's idle threads. A pool thread that an export thread started has that
// thread's name without being the export's.
std::set<std::string> idle_pool_thread_ids() {
    std::mutex mutex;
    std::set<std::string> ids;
    raster::visit_pool_threads([&] {
        const std::lock_guard lock(mutex);
        ids.insert(std::to_string(::gettid()));
    });
    return ids;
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
