// The windowed program's cold start, from exec to its first window mapped and visible on a
// virtual display (found by `xdotool search --onlyvisible --pid`), and the time from SIGTERM to
// the program's exit.
//   startup_bench [--benchmark_...]
// Each run uses a fresh data folder; Xvfb is started for the benchmark on a free display.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "virtual_display.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bench::VirtualDisplay& display() {
    static bench::VirtualDisplay d;
    return d;
}

std::vector<std::string> environment(const fs::path& scratch) {
    return {"DISPLAY=" + display().name,          "HOME=" + scratch.string(),
            "XDG_DATA_HOME=" + (scratch / "data").string(),
            "XDG_CONFIG_HOME=" + (scratch / "config").string(),
            "XDG_RUNTIME_DIR=" + scratch.string(), "PATH=/usr/bin:/bin"};
}

fs::path scratch_folder() {
    std::string pattern = (fs::temp_directory_path() / "lumora-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Exec to a visible window, in seconds; the program is left running in `pid`.
double start_to_window(const std::string& program, const fs::path& scratch, pid_t& pid) {
    const auto env = environment(scratch);
    const auto started = Clock::now();
    pid = bench::spawn({program}, env);
    bench::wait_for_window(pid, env);
    return std::chrono::duration<double>(Clock::now() - started).count();
}

void cold_start(benchmark::State& state, const std::string& program) {
    if (display().name.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    for (auto _ : state) {
        const fs::path scratch = scratch_folder();
        pid_t pid = -1;
        state.SetIterationTime(start_to_window(program, scratch, pid));
        kill(pid, SIGTERM);
        bench::wait_exit(pid);
        fs::remove_all(scratch);
    }
}

void BM_LumoraColdStartToWindow(benchmark::State& state) { cold_start(state, LUMORA_PROGRAM); }

void BM_LumoraTermToExit(benchmark::State& state) {
    if (display().name.empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    for (auto _ : state) {
        const fs::path scratch = scratch_folder();
        pid_t pid = -1;
        start_to_window(LUMORA_PROGRAM, scratch, pid);
        // Once the start-up has settled (its background clean-ups ended).
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto sent = Clock::now();
        kill(pid, SIGTERM);
        bench::wait_exit(pid);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - sent).count());
        fs::remove_all(scratch);
    }
}

BENCHMARK(BM_LumoraColdStartToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LumoraTermToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
