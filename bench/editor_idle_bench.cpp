// The editor at rest with five real tabs: five copies of the demo project (pictures, narration,
// music, a title and captions) written to disk and opened through the editor's own open path.
// One tick of the editor with nothing to do (a plain tick and a slow one), as a share of a 60 Hz
// frame (16.7 ms), and its allocations; the root's action listeners that every render binds, and
// a key press to its handler, as shares of that frame; and the windowed program with the five
// projects named on its command line, left idle for 60 s on Qt's offscreen platform: processor
// seconds, the processor time it spends in each 60 Hz frame as a share of the frame, and wake-ups
// (context switches of all its threads) per second.
//   editor_idle_bench [--benchmark_...]

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "allocation_counter.hpp"
#include "document/container/project_jobs.hpp"
#include "editor_window_fixture.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/div.hpp"
#include "scratch_folder.hpp"
#include "shell/selftest/demo_project.hpp"
#include "shell/windowed/shell_run.hpp"
#include "vantor_app/editor/documents/open_files.hpp"
#include "vantor_app/editor/state/editor_tasks.hpp"
#include "vantor_app/editor/window/dispatch.hpp"
#include "vantor_app/editor/window/keymap.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vantor_app::editor;

constexpr double frame_seconds = 1.0 / 60;
// The in-process editor draws on Qt's offscreen platform.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

// Five copies of the demo in folders of their own under `folder`, "Trip 1.vproj" to
// "Trip 5.vproj", each beside its media; none on a failure.
std::vector<fs::path> five_demo_projects(const fs::path& folder) {
    std::vector<fs::path> files;
    for (int i = 1; i <= 5; ++i) {
        const fs::path own = folder / ("Trip " + std::to_string(i));
        const auto demo =
            document::container::prepare_demo_project_job(own, shell::selftest::build_demo_project);
        if (!demo) return {};
        const fs::path file = own / ("Trip " + std::to_string(i) + ".vproj");
        std::error_code failed;
        fs::rename(*demo, file, failed);
        if (failed) return {};
        files.push_back(file);
    }
    return files;
}

// One tick (the slow one with argument 1) of the editor with the five demos open and every job
// their opening started finished, and the allocations it makes (operator new counted on this
// thread).
void BM_IdleTickWithFiveTabs(benchmark::State& state) {
    const bench::ScratchFolder scratch;
    const std::vector<fs::path> files = five_demo_projects(scratch / "projects");
    if (files.empty()) {
        state.SkipWithError("the demo projects could not be written");
        return;
    }
    vantor_app::editor::testing::EditorWindow w;
    w.run([&](EditorCx& cx) { open_chosen_paths(cx, files); });
    w.test.run_until_parked();
    w.window->settle();
    if (w.editor().tabs.size() != files.size()) {
        state.SkipWithError("the demo projects did not open as five tabs");
        return;
    }
    const bool slow = state.range(0) == 1;
    std::chrono::duration<double> spent{};
    w.run([&](EditorCx& cx) {
        const std::uint64_t allocations = audio::testing::thread_allocations();
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) tick(cx, slow);
        spent = std::chrono::steady_clock::now() - start;
        // An idle tick allocates nothing.
        state.counters["allocations_per_tick"] =
            static_cast<double>(audio::testing::thread_allocations() - allocations) /
            static_cast<double>(state.iterations());
    });
    // The time of one tick over a 60 Hz frame's.
    state.counters["tick_over_frame"] =
        spent.count() / static_cast<double>(state.iterations()) / frame_seconds;
}
BENCHMARK(BM_IdleTickWithFiveTabs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The 103 action listeners of one render of the root.
void BM_BindActionListeners(benchmark::State& state) {
    vantor_app::editor::testing::EditorWindow w;
    w.open(vantor_app::editor::testing::small_project());
    std::chrono::duration<double> spent{};
    w.run([&](EditorCx& cx) {
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            platform::ui::Div root = bind_action_listeners(platform::ui::div(), cx);
            benchmark::DoNotOptimize(root);
        }
        spent = std::chrono::steady_clock::now() - start;
    });
    state.counters["bind_over_frame"] =
        spent.count() / static_cast<double>(state.iterations()) / frame_seconds;
}
BENCHMARK(BM_BindActionListeners)->Unit(benchmark::kMicrosecond);

// Ctrl+L from the timeline area to the loop toggle's handler, with the program's keys bound.
void BM_KeyPressToHandler(benchmark::State& state) {
    vantor_app::editor::testing::EditorWindow w;
    w.open(vantor_app::editor::testing::small_project());
    platform::ui::App& app = w.app();
    app.bind_keys(platform::kit::key_bindings());
    app.bind_keys(shell::shell_key_bindings());
    app.bind_keys(install_editor_keymap());
    w.window->settle();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) (void)w.window->simulate_keystrokes("cmd-l");
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (w.editor().loop != (state.iterations() % 2 == 1))
        state.SkipWithError("the key did not reach its handler");
    state.counters["key_over_frame"] =
        spent.count() / static_cast<double>(state.iterations()) / frame_seconds;
}
BENCHMARK(BM_KeyPressToHandler)->Unit(benchmark::kMicrosecond);

// The processor time (user and system) and the context switches of every thread of `pid`.
struct Usage {
    double cpu_seconds = 0;
    double switches = 0;
};

Usage usage_of(pid_t pid) {
    Usage u;
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::ifstream stat(proc / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return u;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> f;
    for (std::string x; fields >> x;) f.push_back(x);
    if (f.size() > 12) {
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        u.cpu_seconds = (std::stod(f[11]) + std::stod(f[12])) / tick;
    }
    std::error_code ignored;
    for (const auto& task : fs::directory_iterator(proc / "task", ignored)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("voluntary_ctxt_switches:") ||
                line.starts_with("nonvoluntary_ctxt_switches:"))
                u.switches += std::stod(line.substr(line.find(':') + 1));
        }
    }
    return u;
}

void idle(benchmark::State& state, std::vector<std::string> args) {
    std::string pattern = (fs::temp_directory_path() / "lumora-idle-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const fs::path scratch = pattern;
    std::vector<std::string> env{"HOME=" + scratch.string(),
                                 "XDG_DATA_HOME=" + (scratch / "data").string(),
                                 "XDG_RUNTIME_DIR=" + scratch.string(), "PATH=/usr/bin:/bin",
                                 "QT_QPA_PLATFORM=offscreen"};
    for (auto _ : state) {
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            (void)!freopen("/dev/null", "w", stdout);
            (void)!freopen("/dev/null", "w", stderr);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::seconds(10));  // settled after start-up
        const Usage before = usage_of(pid);
        std::this_thread::sleep_for(std::chrono::seconds(60));
        const Usage after = usage_of(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        state.SetIterationTime(60);
        state.counters["cpu_seconds"] = after.cpu_seconds - before.cpu_seconds;
        // Processor time per 60 Hz frame of idle wall time, over the frame.
        state.counters["cpu_over_frame"] = (after.cpu_seconds - before.cpu_seconds) / 60;
        state.counters["wakeups_per_second"] = (after.switches - before.switches) / 60;
    }
    fs::remove_all(scratch);
}

// The five demos named on the command line, each opened as a tab.
void BM_LumoraIdleMinuteWithFiveTabs(benchmark::State& state) {
    const bench::ScratchFolder scratch;
    const std::vector<fs::path> files = five_demo_projects(scratch / "projects");
    if (files.empty()) {
        state.SkipWithError("the demo projects could not be written");
        return;
    }
    std::vector<std::string> args{LUMORA_PROGRAM};
    for (const fs::path& file : files) args.push_back(file.string());
    idle(state, args);
}
BENCHMARK(BM_LumoraIdleMinuteWithFiveTabs)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
