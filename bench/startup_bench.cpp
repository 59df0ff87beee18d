// The windowed program's cold start, from exec to its first window mapped and visible on a
// virtual display (found by `xdotool search --onlyvisible --pid`), and the time from SIGTERM to
// the program's exit.
//   startup_bench [--benchmark_...]
// Each run uses a fresh data folder; Xvfb is started for the benchmark on a free display.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& env, bool quiet = true) {
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> e = env;
    for (auto& x : e) envp.push_back(x.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (quiet) {
            (void)!freopen("/dev/null", "w", stdout);
            (void)!freopen("/dev/null", "w", stderr);
        }
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

int wait_exit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A virtual display for the whole benchmark run.
struct VirtualDisplay {
    pid_t server = -1;
    std::string name;
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        server = fork();
        if (server == 0) {
            close(fds[0]);
            (void)!freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1200x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[16] = {};
        const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (n > 0) name = ":" + std::string(buffer, buffer + n - (buffer[n - 1] == '\n'));
    }
    ~VirtualDisplay() {
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    }
};

VirtualDisplay& display() {
    static VirtualDisplay d;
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
    pid = spawn({program}, env);
    // xdotool's own --sync looks only every half second; asking every 10 ms keeps the
    // measurement's grain below the times measured.
    while (wait_exit(spawn({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                           env)) != 0) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
        wait_exit(pid);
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
        wait_exit(pid);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - sent).count());
        fs::remove_all(scratch);
    }
}

BENCHMARK(BM_LumoraColdStartToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LumoraTermToExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
