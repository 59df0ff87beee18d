#pragma once
// Running a piece of a test in a child process whose address space is held to a little more than
// it already uses, so that a large allocation fails the test instead of passing unnoticed.
// Sanitizers reserve address space of their own: tests that use this skip under them
// (LUMORA_TEST_ADDRESS_SANITIZER, base/testing/address_sanitizer.hpp).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace base::test {

inline std::uint64_t address_space_in_use() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// Runs `work` in a child limited to its current address space plus `headroom` bytes and returns
// what it returned, or "crashed" when it did not end normally (within a minute) or threw.
inline std::string run_limited(std::uint64_t headroom, const std::function<std::string()>& work) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        const std::uint64_t limit = address_space_in_use() + headroom;
        const rlimit bounds{limit, limit};
        ::setrlimit(RLIMIT_AS, &bounds);
        ::alarm(60);  // work that never ends fails the test instead of hanging it
        std::string out;
        try {
            out = work();
        } catch (...) {
            ::_exit(1);  // never back into the test runner
        }
        const ssize_t written = ::write(pipe_ends[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "crashed";
}

}  // namespace base::test
