// The editor at rest. One tick of an editor with five open tabs and nothing to do, as a share of
// a 60 Hz frame (16.7 ms); the root's action listeners that every render binds, and a key press
// to its handler, as shares of that frame; and the windowed program with five projects open, left
// idle for 60 s on Qt's offscreen platform: processor seconds and wake-ups (context switches of all
// its threads) per second, beside Shotcut idle with one project when Debian's shotcut is installed.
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

#include "document/container/project_jobs.hpp"
#include "editor_window_fixture.hpp"
#include "platform/kit/init.hpp"
#include "platform/ui/div.hpp"
#include "shell/windowed/shell_run.hpp"
#include "vantor_app/editor/dispatch.hpp"
#include "vantor_app/editor/editor_tasks.hpp"
#include "vantor_app/editor/keymap.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vantor_app::editor;

constexpr double frame_seconds = 1.0 / 60;
// The in-process editor draws on Qt's offscreen platform.
const int offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

void BM_IdleTickWithFiveTabs(benchmark::State& state) {
    vantor_app::editor::testing::EditorWindow w;
    for (int i = 0; i < 5; ++i)
        w.open(vantor_app::editor::testing::small_project(), "Film " + std::to_string(i));
    std::chrono::duration<double> spent{};
    w.run([&](EditorCx& cx) {
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) tick(cx, false);
        spent = std::chrono::steady_clock::now() - start;
    });
    // The time of one tick over a 60 Hz frame's.
    state.counters["tick_over_frame"] =
        spent.count() / static_cast<double>(state.iterations()) / frame_seconds;
}
BENCHMARK(BM_IdleTickWithFiveTabs)->Unit(benchmark::kMicrosecond);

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

void idle(benchmark::State& state, std::vector<std::string> args, bool offscreen) {
    std::string pattern = (fs::temp_directory_path() / "lumora-idle-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const fs::path scratch = pattern;
    std::vector<std::string> env{"HOME=" + scratch.string(),
                                 "XDG_DATA_HOME=" + (scratch / "data").string(),
                                 "XDG_RUNTIME_DIR=" + scratch.string(), "PATH=/usr/bin:/bin"};
    if (offscreen) env.push_back("QT_QPA_PLATFORM=offscreen");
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
        state.counters["wakeups_per_second"] = (after.switches - before.switches) / 60;
    }
    fs::remove_all(scratch);
}

// Five saved projects named on the command line, each opened as a tab.
void BM_LumoraIdleMinuteWithFiveTabs(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "lumora-idle-projects-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const fs::path folder = pattern;
    std::vector<std::string> args{LUMORA_PROGRAM};
    for (int i = 1; i <= 5; ++i) {
        const fs::path file = folder / ("Film " + std::to_string(i) + ".vproj");
        document::container::SaveInput input{
            vantor_app::editor::testing::small_project(), {}, file, false};
        if (!document::container::save_project_job(std::move(input))) {
            state.SkipWithError("a project could not be written");
            return;
        }
        args.push_back(file.string());
    }
    idle(state, args, true);
    fs::remove_all(folder);
}
BENCHMARK(BM_LumoraIdleMinuteWithFiveTabs)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_ShotcutIdleMinute(benchmark::State& state) {
    if (!fs::exists("/usr/bin/shotcut")) {
        state.SkipWithError("Debian's shotcut is not installed");
        return;
    }
    idle(state, {"/usr/bin/shotcut"}, true);
}
BENCHMARK(BM_ShotcutIdleMinute)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
