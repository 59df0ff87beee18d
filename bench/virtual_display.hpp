#pragma once
// A virtual display (Xvfb on a free display number) for the benchmarks that start a windowed
// program, the programs they start, and the wait for such a program's first visible window.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Starts `args` (found on PATH) with exactly the environment `env`, its output thrown away when
// `quiet`; the child's id.
inline pid_t spawn(std::vector<std::string> args, const std::vector<std::string>& env,
                   bool quiet = true) {
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> e = env;
    for (auto& x : e) envp.push_back(x.data());
    envp.push_back(nullptr);
    std::fflush(nullptr);  // a child's freopen would write out the parent's buffers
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

// The child's exit status, -1 when it did not exit by itself.
inline int wait_exit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An Xvfb server of one 1920 x 1200 screen for the object's life; `name` is empty when it did
// not start.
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
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
};

// Waits until `pid` shows a visible window on the display of `env`; false when it exited first.
// xdotool's own --sync looks only every half second; asking every 10 ms keeps the grain below
// the start-up times measured.
inline bool wait_for_window(pid_t pid, const std::vector<std::string>& env) {
    while (wait_exit(spawn({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                           env)) != 0) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace bench
