#include "export_fixtures.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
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
    std::multiset<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (threads_at_test_start().contains(task.path().filename().string())) continue;
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.starts_with("export: ")) names.insert(name);
    }
    return names;
}

::testing::AssertionResult wait_for_export_threads(const std::multiset<std::string>& names) {
    std::multiset<std::string> running;
    for (int i = 0; i < 6000; ++i) {
        running = export_thread_names();
        if (running == names) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "running:";
    for (const std::string& name : running) failure << " \"" << name << '"';
    return failure;
}

}  // namespace canvas::exporting::testing
