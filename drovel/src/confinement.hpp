#pragma once
// The Linux layers of the sandbox, each failing with "{step}: {system text} (os error {n})".

#include <expected>
#include <string>
#include <string_view>

namespace drovel {

std::string step_failure(std::string_view step, int error);

// Sets no_new_privs, which Landlock and the seccomp filter need.
std::expected<void, std::string> forbid_new_privileges();

// A Landlock domain for the calling thread that handles every file-system right, TCP bind and
// connect, and the abstract-socket and signal scopes, as far as the kernel's ABI knows them,
// and grants reading `canonical_path` only, and only when it is a regular file. The rule is
// bound to a descriptor of the file, never to its name looked up again.
std::expected<void, std::string> restrict_file_access(const std::string& canonical_path);

// The seccomp filter for the whole process: the calls drovel makes are allowed, signals only
// to itself; every other call, and every call of a foreign ABI, fails with EPERM.
std::expected<void, std::string> install_call_filter();

}  // namespace drovel
