/*
 * Builds single-colour compositions and watches the process's export threads through the names
 * Linux lists under /proc. The wait takes a new listing on each pass and compares it whole with
 * the expected names, so a surplus thread holds it up just as a missing one does.
 */
#include "export_fixtures.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

namespace canvas::exporting::testing {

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
    // The layer has no start or end of its own, so it covers any time a test asks for.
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
    // With an error code, a directory that cannot be opened gives no names and does not throw.
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // A thread may end between the listing and this read; its name then cannot be read and it
        // is skipped.
        if (std::getline(comm, name) && name.starts_with("export: ")) names.insert(name);
    }
    return names;
}

::testing::AssertionResult wait_for_export_threads(const std::multiset<std::string>& names) {
    std::multiset<std::string> running;
    // 6000 passes with 10 ms sleeps make the minute.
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
