/*
 * Confines the calling process to reading one file. apply_sandbox plans first, then sets
 * no_new_privs, restricts file access and installs the system call filter; the first step that
 * fails ends the sequence and its message goes back to the caller.
 */
#include <sys/prctl.h>

#include <cerrno>

#include "base/io_error.hpp"
#include "confinement.hpp"
#include "drovel/sandbox.hpp"

namespace drovel {

std::string step_failure(std::string_view step, int error) {
    return std::string(step) + ": " + base::IoError::from_errno(error).text();
}

// An unprivileged process needs this bit before the kernel accepts a Landlock ruleset or a seccomp
// filter from it, so this goes first. Once set it cannot be cleared.
std::expected<void, std::string> forbid_new_privileges() {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return std::unexpected(step_failure("prctl(PR_SET_NO_NEW_PRIVS)", errno));
    }
    return {};
}

std::expected<void, std::string> apply_sandbox(std::string_view path) {
    const auto plan = plan_sandbox(path);
    if (!plan) return std::unexpected(plan.error());
    // The profile states what the three layers below enforce; nothing parses it on Linux.
    if (auto done = forbid_new_privileges(); !done) return done;
    if (auto done = restrict_file_access(plan->canonical_path); !done) return done;
    return install_call_filter();
}

}  // namespace drovel
