/*
 * Turns a requested path into a plan: the canonical path and a textual profile that names it.
 * plan_sandbox refuses a NUL in the path, resolves links with realpath, requires valid UTF-8 and
 * only then builds the profile, which gets the same NUL check. Every failure comes back as a
 * message, and nothing here confines the process.
 */
#include <stdlib.h>

#include <memory>

#include "base/io_error.hpp"
#include "base/utf8.hpp"
#include "drovel/sandbox.hpp"

namespace drovel {

std::string sandbox_profile(std::string_view canonical_path) {
    std::string profile = "(version 1)\n(deny default)\n(allow file-read* (literal \"";
    for (const char c : canonical_path) {
        // An unescaped quote would end the literal early: a"b is written as a\"b.
        if (c == '"' || c == '\\') profile += '\\';
        profile += c;
    }
    profile +=
        "\"))\n"
        "(allow file-read-metadata)\n"
        "(allow sysctl-read)\n"
        "(allow process-info-pidinfo (target self))\n"
        "(allow signal (target self))\n";
    return profile;
}

std::expected<void, std::string> check_no_nul(std::string_view text) {
    if (const auto at = text.find('\0'); at != std::string_view::npos) {
        return std::unexpected("nul byte found in provided data at position: " +
                               std::to_string(at));
    }
    return {};
}

std::expected<SandboxPlan, std::string> plan_sandbox(std::string_view path) {
    // A path with a NUL byte cannot be handed to the system.
    if (auto guard = check_no_nul(path); !guard) return std::unexpected(guard.error());
    const std::string request(path);
    // With a null buffer realpath allocates its result with malloc, hence free as the deleter. It
    // fails for a path that does not exist.
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(request.c_str(), nullptr),
                                                            &::free);
    if (!resolved) return std::unexpected(base::IoError::last().text());
    SandboxPlan plan{resolved.get(), {}};
    if (!base::is_valid_utf8(plan.canonical_path)) {
        return std::unexpected("the path is not valid Unicode");
    }
    plan.profile = sandbox_profile(plan.canonical_path);
    if (auto guard = check_no_nul(plan.profile); !guard) return std::unexpected(guard.error());
    return plan;
}

}  // namespace drovel
