#pragma once
// drovel's command line: a session on one file, the sandbox self-test, or the usage text.

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace drovel {

inline constexpr std::string_view usage_text = "usage: drovel --file <path>\n";
inline constexpr std::string_view sandbox_failure_prefix = "the sandbox could not be applied: ";

// Exit statuses.
inline constexpr int exit_usage = 2;
inline constexpr int exit_self_test_unconfined = 3;
inline constexpr int exit_session_unconfined = 4;

struct SessionCommand {
    std::string path;
    friend bool operator==(const SessionCommand&, const SessionCommand&) = default;
};
struct SelfTestCommand {
    std::string allowed;
    std::string other;
    friend bool operator==(const SelfTestCommand&, const SelfTestCommand&) = default;
};
struct UsageCommand {
    friend bool operator==(const UsageCommand&, const UsageCommand&) = default;
};
using Command = std::variant<SessionCommand, SelfTestCommand, UsageCommand>;

// The arguments after the program's name, compared byte for byte: "--file" and one path, or
// "--sandbox-self-test" and two paths; anything else is the usage.
Command parse_command_line(std::span<const std::string_view> args);

// Runs `command` on the standard streams and returns the exit status: a session gives 0, or
// 4 after writing the sandbox failure line to standard error; the self-test its own status;
// the usage text goes to standard error with 2.
int run_command(const Command& command);

// Confines the process to `path` and serves requests on descriptors 0 and 1; returns 0, or 4
// with the failure line written before any input was read.
int run_session(std::string_view path);

}  // namespace drovel
