/*
 * Runs a list of checks one after another and turns the outcome into a status of 0 or 1.
 * run_self_test passes the built-in list to run_checks, which times each check and gathers the
 * whole report in one string. That string goes to the output stream first and then, if a path was
 * given, to the report file, so both get the same text. A failed check does not stop the ones
 * after it.
 */
#include "shell/selftest/runner.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fmt/format.h>
#include <system_error>

#include "base/app_identity.hpp"
#include "media/probe_worker.hpp"

namespace shell::selftest {
namespace {

#if defined(__linux__)
constexpr std::string_view kOperatingSystem = "linux";
#else
#error "the self-test names the operating system it runs on"
#endif
#if defined(__x86_64__)
constexpr std::string_view kArchitecture = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view kArchitecture = "aarch64";
#else
#error "the self-test names the processor architecture it runs on"
#endif

std::int64_t elapsed_ms(std::chrono::steady_clock::time_point from,
                        std::chrono::steady_clock::time_point to) {
    // A reversed pair counts as 0 instead of a negative time. Otherwise the cast drops the
    // fraction, so 1.9 ms is reported as 1.
    if (to < from) return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// Writes all of `text` to a fresh or truncated file; the error's text on failure.
std::expected<void, std::string> write_report(const std::filesystem::path& path,
                                              std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::unexpected(std::generic_category().message(errno));
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal that interrupts the call before any byte is written is no failure, so the same
        // range is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may overwrite errno, so the cause of the failed write is kept first.
            const int error = errno;
            ::close(fd);
            return std::unexpected(std::generic_category().message(error));
        }
        // write may take fewer bytes than it was offered; the loop then goes on from the first
        // byte not yet written.
        done += static_cast<std::size_t>(n);
    }
    // close can report a write error that came late, so its result counts too. EINTR is let
    // through because Linux has released the descriptor by then.
    if (::close(fd) != 0 && errno != EINTR)
        return std::unexpected(std::generic_category().message(errno));
    return {};
}

}  // namespace

std::string report_header() {
    return fmt::format("{} {} self-test on {} {}\n", base::app_identity().display_name, base::kAppVersion,
                       kOperatingSystem, kArchitecture);
}

int run_checks(std::span<const SelfTestCheck> checks,
               const std::optional<std::filesystem::path>& report, std::FILE* out,
               std::FILE* err) {
    std::string text = report_header();
    std::size_t failures = 0;
    for (const SelfTestCheck& check : checks) {
        const auto start = std::chrono::steady_clock::now();
        const CheckResult result = check.run();
        const std::int64_t ms = elapsed_ms(start, std::chrono::steady_clock::now());
        if (result) {
            text += fmt::format("PASS  {} ({} ms)\n", check.name, ms);
        } else {
            text += fmt::format("FAIL  {} ({} ms): {}\n", check.name, ms, result.error());
            ++failures;
        }
    }
    // With 5 checks and 2 failures this reads "3 of 5 checks passed".
    text += fmt::format("{} of {} checks passed\n", checks.size() - failures, checks.size());

    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    if (report) {
        if (const auto written = write_report(*report, text); !written) {
            const std::string line = fmt::format("the report could not be written to {}: {}\n",
                                                 report->string(), written.error());
            std::fwrite(line.data(), 1, line.size(), err);
            std::fflush(err);
            // A report that was asked for but not written gives 1 even when all checks passed.
            return 1;
        }
    }
    return failures == 0 ? 0 : 1;
}

int run_self_test(const std::optional<std::filesystem::path>& report) {
    const int status = run_checks(self_test_checks(), report, stdout, stderr);
    // A probe that outlived its time-out holds nothing of ours; give it a moment to end.
    media::wait_for_probe_workers(std::chrono::seconds(2));
    return status;
}

}  // namespace shell::selftest
