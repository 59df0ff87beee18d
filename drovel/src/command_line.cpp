/*
 * Turns the arguments into one command and runs it, returning a status number. A session is served
 * only once the sandbox holds for its path; when that fails, the reason goes to standard error and
 * no request is read. The self-test is handed the same apply_sandbox, so it tries the confinement
 * a session runs under.
 */
#include "drovel/command_line.hpp"

#include <unistd.h>

#include "drovel/sandbox.hpp"
#include "drovel/self_test.hpp"
#include "drovel/session.hpp"
#include "drovel/streams.hpp"

namespace drovel {
namespace {

void write_error_text(std::string_view text) {
    FdSink error(STDERR_FILENO);
    (void)write_all(error, std::as_bytes(std::span(text)));
}

}  // namespace

Command parse_command_line(std::span<const std::string_view> args) {
    // The count must match exactly: "--file" without a path, or with one argument more, falls
    // through to the usage text.
    if (args.size() == 2 && args[0] == "--file") return SessionCommand{std::string(args[1])};
    if (args.size() == 3 && args[0] == "--sandbox-self-test") {
        return SelfTestCommand{std::string(args[1]), std::string(args[2])};
    }
    return UsageCommand{};
}

int run_session(std::string_view path) {
    if (auto confined = apply_sandbox(path); !confined) {
        write_error_text(std::string(sandbox_failure_prefix) + confined.error() + "\n");
        return exit_session_unconfined;
    }
    serve_standard_streams();
    return 0;
}

int run_command(const Command& command) {
    if (const auto* session = std::get_if<SessionCommand>(&command)) {
        return run_session(session->path);
    }
    if (const auto* self_test = std::get_if<SelfTestCommand>(&command)) {
        return sandbox_self_test(self_test->allowed, self_test->other, apply_sandbox);
    }
    write_error_text(usage_text);
    return exit_usage;
}

}  // namespace drovel
