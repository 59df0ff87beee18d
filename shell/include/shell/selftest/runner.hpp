#pragma once
// The self-test runner: runs a table of checks one after another on the calling thread, times
// each, assembles the report in memory and, once every check has run, prints it and writes it
// to the report file.
//
// Report: the header "Lumora 1.2.1 self-test on linux x86_64", then per check in table order
// "PASS  {name} ({ms} ms)" or "FAIL  {name} ({ms} ms): {message}", then "{passed} of {total}
// checks passed", each line ending in a line feed. A failing check never stops the run.

#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace shell::selftest {

// A check returns success or the exact text of its failure.
using CheckResult = std::expected<void, std::string>;

struct SelfTestCheck {
    std::string_view name;
    CheckResult (*run)();
};

// "{display name} {version} self-test on {os} {arch}\n", from the published identity.
std::string report_header();

// Runs `checks` and emits the report to `out` unchanged. With a report path the report is also
// written there (created 0666 before the umask, an existing file truncated); when that fails
// "the report could not be written to {path}: {error}\n" goes to `err` and the status is 1.
// Otherwise the status is 1 when a check failed, else 0.
int run_checks(std::span<const SelfTestCheck> checks,
               const std::optional<std::filesystem::path>& report, std::FILE* out,
               std::FILE* err);

// The fixed table of the seven checks.
std::span<const SelfTestCheck> self_test_checks();

// run_checks on the fixed table, with standard output and standard error.
int run_self_test(const std::optional<std::filesystem::path>& report);

}  // namespace shell::selftest
