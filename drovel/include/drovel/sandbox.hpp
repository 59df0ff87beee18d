#pragma once
// The confinement of a drovel process to reading one file: its profile text, and applying it
// with no_new_privs, Landlock and a seccomp filter.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace drovel {

// The seven-line profile that grants reading `canonical_path` alone (a backslash before each
// '"' and '\' of it), file metadata, sysctl values, information about itself and signals to
// itself; 178 bytes around the escaped path.
std::string sandbox_profile(std::string_view canonical_path);

// Fails with "nul byte found in provided data at position: {n}" at the first NUL of `text`.
std::expected<void, std::string> check_no_nul(std::string_view text);

struct SandboxPlan {
    std::string canonical_path;
    std::string profile;
};

// The canonical form of `path` and its profile. Fails with the system's text and
// " (os error N)" when `realpath` fails, "the path is not valid Unicode" when the canonical path
// is not UTF-8, and the NUL guard's text for a NUL byte in the path or the profile.
std::expected<SandboxPlan, std::string> plan_sandbox(std::string_view path);

// Plans the sandbox for `path`, then confines the whole process for good, on its main thread
// before any other thread exists: no_new_privs; a Landlock domain that handles every right the
// kernel's ABI knows and grants only reading of the canonical path when it is a regular file;
// a seccomp filter that refuses with EPERM every call drovel does not make, sockets, io_uring,
// exec and signals to other processes among them. Fails closed with "{step}: {system text}
// (os error {n})" when any of them cannot be had.
std::expected<void, std::string> apply_sandbox(std::string_view path);

// What the self-test confines itself with; the program always passes apply_sandbox.
using Confinement = std::function<std::expected<void, std::string>(std::string_view path)>;

}  // namespace drovel
