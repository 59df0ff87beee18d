#include <seccomp.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "confinement.hpp"

namespace drovel {
namespace {

// Every call drovel makes once confined: its streams, the file it may read (Landlock decides
// each openat), memory, signal masks and returns, futexes, random bytes, clocks, its own
// identity and its end.
constexpr std::array allowed_calls = {
    SCMP_SYS(read),           SCMP_SYS(write),        SCMP_SYS(close),        SCMP_SYS(fstat),
    SCMP_SYS(newfstatat),     SCMP_SYS(statx),        SCMP_SYS(lseek),        SCMP_SYS(mmap),
    SCMP_SYS(munmap),         SCMP_SYS(mremap),       SCMP_SYS(brk),          SCMP_SYS(madvise),
    SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(futex),        SCMP_SYS(getrandom),
    SCMP_SYS(clock_gettime),  SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(time),
    SCMP_SYS(openat),         SCMP_SYS(getpid),       SCMP_SYS(gettid),       SCMP_SYS(exit),
    SCMP_SYS(exit_group),
};

// Calls that send a signal, allowed only when their first argument is drovel's own pid (or,
// for tkill, its one thread's id, which is the same number).
constexpr std::array signal_calls = {
    SCMP_SYS(kill),
    SCMP_SYS(tkill),
    SCMP_SYS(tgkill),
    SCMP_SYS(rt_sigqueueinfo),
    SCMP_SYS(rt_tgsigqueueinfo),
};

using Filter = std::unique_ptr<void, decltype(&::seccomp_release)>;

// libseccomp's calls return a negated errno.
std::expected<void, std::string> checked(std::string_view step, int result) {
    if (result < 0) return std::unexpected(step_failure(step, -result));
    return {};
}

}  // namespace

std::expected<void, std::string> install_call_filter() {
    const Filter filter(::seccomp_init(SCMP_ACT_ERRNO(EPERM)), &::seccomp_release);
    if (!filter) return std::unexpected(step_failure("seccomp_init", ENOMEM));
    // i386 and x32 calls, which the native filter does not describe, are refused too.
    if (auto done = checked(
            "seccomp_attr_set",
            ::seccomp_attr_set(filter.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_ERRNO(EPERM)));
        !done) {
        return done;
    }
    // Report the kernel's own error when loading fails.
    if (auto done = checked("seccomp_attr_set",
                            ::seccomp_attr_set(filter.get(), SCMP_FLTATR_API_SYSRAWRC, 1));
        !done) {
        return done;
    }
    for (const int call : allowed_calls) {
        if (auto done = checked("seccomp_rule_add",
                                ::seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0));
            !done) {
            return done;
        }
    }
    const auto self = static_cast<scmp_datum_t>(::getpid());
    for (const int call : signal_calls) {
        if (auto done =
                checked("seccomp_rule_add", ::seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call,
                                                               1, SCMP_A0_32(SCMP_CMP_EQ, self)));
            !done) {
            return done;
        }
    }
    return checked("seccomp_load", ::seccomp_load(filter.get()));
}

}  // namespace drovel
