#pragma once
// Whether this kernel, under whatever confinement the tests were started in, lets a process
// build drovel's sandbox. Probed in a child with the bare system calls, independently of the
// code under test, so a fault of drovel's never passes for a missing kernel feature.

#include <linux/filter.h>
#include <linux/landlock.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace drovel::test {

struct SandboxSupport {
    bool landlock = false;
    bool seccomp = false;

    bool available() const { return landlock && seccomp; }
    std::string missing() const {
        if (available()) return "nothing";
        if (!landlock) return seccomp ? "Landlock" : "Landlock and seccomp";
        return "seccomp";
    }
};

inline SandboxSupport probe_sandbox_support() {
    const pid_t child = ::fork();
    if (child == 0) {
        int missing = 0;
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) ::_exit(3);
        const landlock_ruleset_attr attr{.handled_access_fs = LANDLOCK_ACCESS_FS_READ_FILE};
        const long ruleset = ::syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0);
        if (ruleset < 0 || ::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) missing |= 1;
        sock_filter allow_all = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
        const sock_fprog program{1, &allow_all};
        if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) missing |= 2;
        ::_exit(missing);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return {};
    const int missing = WEXITSTATUS(status);
    return {(missing & 1) == 0, (missing & 2) == 0};
}

inline const SandboxSupport& sandbox_support() {
    static const SandboxSupport support = probe_sandbox_support();
    return support;
}

}  // namespace drovel::test

// Skips a test that needs a confined drovel where the kernel cannot confine; the
// fail-closed tests check what drovel does there.
#define SKIP_WITHOUT_SANDBOX()                                           \
    do {                                                                 \
        if (!::drovel::test::sandbox_support().available()) {            \
            GTEST_SKIP() << "this kernel offers no "                     \
                         << ::drovel::test::sandbox_support().missing(); \
        }                                                                \
    } while (false)
