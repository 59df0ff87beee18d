// The windowed mode's log and crash-report set-up in a process of its own, for the shell's
// tests. Usage:
//   shell_helper log (LEVEL TARGET MESSAGE)...   records after the log set-up
//   shell_helper fill COUNT                      COUNT info records of 100 bytes
//   shell_helper panic-main | panic-thread | panic-lines | throw-int | bad-alloc
//   shell_helper panic-interrupted               a 1 MiB message while a timer signal fires
//                                                every millisecond
// The panic cases print the place they panic at ("file:line:col") on standard output first.

#include <signal.h>
#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/log.hpp"
#include "base/panic.hpp"
#include "shell/app.hpp"
#include "shell/log_setup.hpp"
#include "shell/lumora_identity.hpp"
#include "shell/panic_report.hpp"

namespace {

spdlog::level::level_enum level_named(std::string_view word) {
    if (word == "error") return spdlog::level::err;
    if (word == "warn") return spdlog::level::warn;
    if (word == "info") return spdlog::level::info;
    if (word == "debug") return spdlog::level::debug;
    return spdlog::level::trace;
}

[[noreturn]] void panic_here(std::string_view message, std::source_location place) {
    std::printf("%s:%u:%u\n", place.file_name(), static_cast<unsigned>(place.line()),
                static_cast<unsigned>(place.column()));
    std::fflush(stdout);
    base::panic(message, place);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    shell::set_app(shell::lumora_identity());
    shell::set_up_logging();
    shell::install_panic_report();
    const std::string_view what = argv[1];
    if (what == "log") {
        for (int i = 2; i + 2 < argc; i += 3)
            base::log_record(level_named(argv[i]), argv[i + 1], argv[i + 2]);
        return 0;
    }
    if (what == "fill") {
        const long count = std::strtol(argv[2], nullptr, 10);
        for (long i = 0; i < count; ++i) {
            char text[100];
            std::snprintf(text, sizeof text, "%08ld %s", i, std::string(60, 'x').c_str());
            base::log_record(spdlog::level::info, "fill", text);
        }
        return 0;
    }
    if (what == "panic-main")
        panic_here("the main thread gave up", std::source_location::current());
    if (what == "panic-lines")
        panic_here("first line\nsecond line", std::source_location::current());
    if (what == "panic-thread") {
        std::thread worker([] { panic_here("a worker gave up", std::source_location::current()); });
        worker.join();
    }
    if (what == "panic-interrupted") {
        // The handler does nothing; without SA_RESTART each signal cuts a blocked write short.
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
        const itimerval every_millisecond{{0, 1000}, {0, 1000}};
        setitimer(ITIMER_REAL, &every_millisecond, nullptr);
        panic_here(std::string(1 << 20, 'p'), std::source_location::current());
    }
    if (what == "throw-int") throw 7;
    if (what == "bad-alloc") {
        std::vector<std::vector<char>> hog;
        for (;;) hog.emplace_back(std::size_t{1} << 30, 'x');
    }
    return 65;
}
