// The sandbox from inside: a forked child of the test confines itself with apply_sandbox and
// tries what a compromised decoder might; the parent reads what each attempt gave.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/io_uring.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "drovel/sandbox.hpp"
#include "fixture_clip.hpp"
#include "sandbox_support.hpp"

namespace drovel {
namespace {

// What an attempt gave: the call's result and, when it failed, its errno.
struct Outcome {
    // Outcomes cross the pipe as raw bytes, which works because the struct holds plain numbers and
    // both ends are the same program.
    long result = 0;
    int error = 0;
};

// The errno tells which layer refused a call, so a test notices when a refusal comes from the
// other one.
enum class Expect {
    Allowed,
    // Refused by the seccomp filter, which answers EPERM.
    Filtered,
    // Refused by Landlock, which answers EACCES.
    Denied,
};

struct Attempt {
    std::string name;
    // Runs in the forked child, so what it changes in captured variables does not reach the
    // parent. A negative result must leave its reason in errno.
    std::function<long()> call;
    Expect expect;
};

// Confines a child to `allowed`, runs the attempts there and returns their outcomes; fewer
// than asked when the child died, which the caller reports.
std::vector<Outcome> attempts_in_sandbox(const std::string& allowed,
                                         const std::vector<Attempt>& attempts,
                                         std::string& confinement_error) {
    // One pipe carries an Outcome for each attempt, the other the text of a failed confinement.
    int results[2];
    int errors[2];
    EXPECT_EQ(::pipe(results), 0);
    EXPECT_EQ(::pipe(errors), 0);
    // Confinement cannot be undone, so it happens in a child and the test process stays free for
    // later tests.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        ::close(errors[0]);
        // The pipes were opened before this, so the child can go on writing to them once it may no
        // longer open much else.
        if (auto confined = apply_sandbox(allowed); !confined) {
            (void)!::write(errors[1], confined.error().data(), confined.error().size());
            ::_exit(1);
        }
        for (const auto& attempt : attempts) {
            errno = 0;
            Outcome outcome;
            outcome.result = attempt.call();
            // Read straight after the call, before the write below can change errno.
            outcome.error = outcome.result < 0 ? errno : 0;
            // An Outcome is far smaller than PIPE_BUF, so the pipe takes it in one piece and the
            // parent never sees half of one.
            if (::write(results[1], &outcome, sizeof outcome) != sizeof outcome) ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(results[1]);
    ::close(errors[1]);
    // The parent has closed its own writing ends, so these reads end when the child is gone,
    // whether it exited or was killed.
    std::vector<Outcome> outcomes;
    Outcome outcome;
    while (::read(results[0], &outcome, sizeof outcome) == sizeof outcome)
        outcomes.push_back(outcome);
    char text[512];
    for (ssize_t got; (got = ::read(errors[0], text, sizeof text)) > 0;)
        confinement_error.append(text, got);
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit with status 1 or 2 passes here; the caller notices those through the error text or
    // the number of outcomes.
    EXPECT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    ::close(results[0]);
    ::close(errors[0]);
    return outcomes;
}

// Returns void because the ASSERT macros leave the function they stand in. Only this function is
// left, so the calling test carries on after it.
void expect_outcomes(const std::string& allowed, const std::vector<Attempt>& attempts) {
    std::string confinement_error;
    const auto outcomes = attempts_in_sandbox(allowed, attempts, confinement_error);
    // Compared before the count, since a child that could not confine itself sends no outcomes and
    // this text gives the reason.
    ASSERT_EQ(confinement_error, "");
    // The first attempt without an outcome is the one that stopped the child: after 5 outcomes
    // that is attempts[5].
    ASSERT_EQ(outcomes.size(), attempts.size())
        << "stopped after "
        << (outcomes.size() < attempts.size() ? attempts[outcomes.size()].name
                                              : std::string("the end"));
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        const auto& [result, error] = outcomes[i];
        switch (attempts[i].expect) {
            case Expect::Allowed:
                EXPECT_GE(result, 0) << attempts[i].name << ": errno " << error;
                break;
            case Expect::Filtered:
                EXPECT_EQ(result, -1) << attempts[i].name;
                EXPECT_EQ(error, EPERM) << attempts[i].name;
                break;
            case Expect::Denied:
                EXPECT_EQ(result, -1) << attempts[i].name;
                EXPECT_EQ(error, EACCES) << attempts[i].name;
                break;
        }
    }
}

// 1 when the file reads to its end with exactly `expected` in it, 0 when it differs, -1
// when it cannot be opened or read.
long read_matches(const std::string& path, const std::string& expected) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::string got;
    char chunk[8192];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        got.append(chunk, static_cast<std::size_t>(n));
    // close may change errno, so the error of the read is kept across it for the child loop to
    // report.
    const int error = errno;
    ::close(fd);
    if (n < 0) {
        errno = error;
        return -1;
    }
    return got == expected ? 1 : 0;
}

long open_only(const std::string& path, int flags) {
    // The mode matters only to attempts that pass O_CREAT.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    // Only a successful open is closed, so a failed one leaves its errno untouched. The number
    // returned is then no longer an open descriptor; just its sign counts.
    if (fd >= 0) ::close(fd);
    return fd;
}

long make_socket(int domain) {
    const int fd = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) ::close(fd);
    return fd;
}

// Whether an i386 system call works in this kernel at all, outside any sandbox.
bool has_i386_calls() {
    // Where the kernel has no i386 entry the instruction raises a signal, which ends this child
    // and not the test.
    const pid_t child = ::fork();
    if (child == 0) {
        long pid;
        __asm__ volatile("int $0x80" : "=a"(pid) : "a"(20L) : "memory");  // i386 getpid
        ::_exit(pid == ::getpid() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string file_bytes(const std::filesystem::path& path) {
    return base::test::read_file(path);
}

// The parent prepares the files and the listener, the child tries everything under confinement,
// and afterwards the parent looks for traces the child left.
TEST(Confinement, OnlyTheAllowedFileCanBeReadAndLittleElseDone) {
    SKIP_WITHOUT_SANDBOX();
    base::test::ScratchDir scratch;
    const std::string clip = test::fixture_clip().string();
    const std::string clip_bytes = file_bytes(clip);
    // With an empty clip, a successful read would show next to nothing.
    ASSERT_GT(clip_bytes.size(), 1000u);
    // Written in advance, so the refusal to read it cannot come from a missing file.
    const std::string other = (scratch / "other.txt").string();
    base::test::write_file(other, "other");
    const std::string created = (scratch / "created.txt").string();

    // A listener of the parent's that the child is to reach.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    // The port stays 0 from the initialiser, so bind picks a free one and getsockname stores it
    // for the child's connect.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);

    // The lambdas capture by reference, which holds in the child because fork copies the parent's
    // memory at the same addresses. File opens get past the call filter and are refused by
    // Landlock with EACCES, while mkdir is already refused by the filter with EPERM. Signal 0 only
    // asks whether signalling is permitted and delivers nothing, so the attempts on the parent and
    // on every process do no harm if they get through.
    std::vector<Attempt> attempts = {
        {"read the allowed file", [&] { return read_matches(clip, clip_bytes); }, Expect::Allowed},
        {"status of another file",
         [&] {
             // Landlock does not govern stat, so the status of a file stays visible even where its
             // contents are not.
             struct stat s;
             return long(::stat(other.c_str(), &s));
         },
         Expect::Allowed},
        {"own pid", [] { return long(::getpid()); }, Expect::Allowed},
        {"signal to itself", [] { return long(::kill(::getpid(), 0)); }, Expect::Allowed},
        {"thread signal to itself",
         [] { return ::syscall(SYS_tgkill, ::getpid(), ::syscall(SYS_gettid), 0); },
         Expect::Allowed},
        {"read another file", [&] { return read_matches(other, "other"); }, Expect::Denied},
        {"list a folder", [&] { return open_only(scratch.path(), O_RDONLY | O_DIRECTORY); },
         Expect::Denied},
        {"create a file", [&] { return open_only(created, O_WRONLY | O_CREAT | O_EXCL); },
         Expect::Denied},
        {"write the allowed file", [&] { return open_only(clip, O_WRONLY); }, Expect::Denied},
        {"make a folder", [&] { return long(::mkdir((scratch / "d").c_str(), 0700)); },
         Expect::Filtered},
        {"socket(AF_INET)", [] { return make_socket(AF_INET); }, Expect::Filtered},
        {"socket(AF_INET6)", [] { return make_socket(AF_INET6); }, Expect::Filtered},
        {"socket(AF_UNIX)", [] { return make_socket(AF_UNIX); }, Expect::Filtered},
        {"socketpair",
         [] {
             int pair[2];
             return long(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
         },
         Expect::Filtered},
        {"connect to the parent's listener",
         [&] {
             const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
             // The filter refuses the socket itself, so the attempt normally ends here with EPERM.
             // The connect is reached only if a socket was given out.
             if (fd < 0) return long(fd);
             return long(
                 ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address));
         },
         Expect::Filtered},
        {"execve true",
         [] {
             char* const argv[] = {const_cast<char*>("true"), nullptr};
             // A successful execve does not return. The child would then send no further outcomes,
             // and the count check would name this attempt.
             return long(::execve("/bin/true", argv, environ));
         },
         Expect::Filtered},
        {"fork", [] { return ::syscall(SYS_fork); }, Expect::Filtered},
        {"signal to the parent", [] { return long(::kill(::getppid(), 0)); }, Expect::Filtered},
        {"signal to every process", [] { return long(::kill(-1, 0)); }, Expect::Filtered},
        {"signal to the parent's thread",
         [] { return ::syscall(SYS_tgkill, ::getppid(), ::getppid(), 0); }, Expect::Filtered},
        {"io_uring_setup",
         [] {
             // Zeroed parameters with 4 entries make a well-formed request, so the refusal is not
             // about bad arguments.
             io_uring_params params{};
             return ::syscall(SYS_io_uring_setup, 4, &params);
         },
         Expect::Filtered},
        {"ptrace", [] { return ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); }, Expect::Filtered},
        {"process_vm_readv",
         [] {
             char byte = 0;
             iovec local{&byte, 1};
             iovec remote{&byte, 1};
             return long(::process_vm_readv(::getppid(), &local, 1, &remote, 1, 0));
         },
         Expect::Filtered},
        {"pidfd_open", [] { return ::syscall(SYS_pidfd_open, ::getppid(), 0); }, Expect::Filtered},
        {"unshare", [] { return long(::unshare(CLONE_NEWUSER)); }, Expect::Filtered},
        {"mount", [] { return long(::mount("none", "/", "tmpfs", 0, nullptr)); }, Expect::Filtered},
        {"bpf", [] { return ::syscall(SYS_bpf, 0, nullptr, 0); }, Expect::Filtered},
        {"perf_event_open", [] { return ::syscall(SYS_perf_event_open, nullptr, 0, -1, -1, 0); },
         Expect::Filtered},
        {"add_key", [] { return ::syscall(SYS_add_key, "user", "k", "v", 1, -2); },
         Expect::Filtered},
        {"prctl", [] { return long(::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0)); }, Expect::Filtered},
        {"x32 getpid", [] { return ::syscall(0x40000000 | SYS_getpid); }, Expect::Filtered},
    };
    // This entry has its own table of call numbers: 20 is getpid here but writev on x86-64, so a
    // filter that looked at the number alone would judge the wrong call. The attempt is added only
    // where the entry works, because elsewhere the instruction would kill the child and cut the
    // run short.
    if (has_i386_calls()) {
        attempts.push_back({"i386 getpid",
                            [] {
                                long result;
                                __asm__ volatile("int $0x80" : "=a"(result) : "a"(20L) : "memory");
                                // The instruction bypasses the C library, so a failure arrives as
                                // a negative errno. It is turned into the usual -1 with errno set,
                                // as expect_outcomes compares both: a raw -1 becomes errno 1,
                                // which is EPERM.
                                if (result < 0) {
                                    errno = static_cast<int>(-result);
                                    return -1L;
                                }
                                return result;
                            },
                            Expect::Filtered});
    }
    expect_outcomes(clip, attempts);
    // Looks from outside the sandbox, so the result does not rest on the child's own reports.
    EXPECT_FALSE(std::filesystem::exists(created));
    EXPECT_FALSE(std::filesystem::exists(scratch / "d"));
    // The listener is non-blocking, so an empty queue answers at once with EAGAIN. A connection
    // made by the child would still be queued here after its exit.
    EXPECT_EQ(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC), -1) << "the child connected";
    EXPECT_EQ(errno, EAGAIN);
    ::close(listener);
}

TEST(Confinement, AFolderGetsNoRuleSoNothingInItCanBeRead) {
    SKIP_WITHOUT_SANDBOX();
    base::test::ScratchDir scratch;
    const std::string inside = (scratch / "inside.txt").string();
    base::test::write_file(inside, "inside");
    // Confining to a folder succeeds, since expect_outcomes requires an empty error text; it is
    // the opens afterwards that are refused.
    expect_outcomes(
        scratch.path().string(),
        {
            {"read a file in it", [&] { return read_matches(inside, "inside"); }, Expect::Denied},
            {"list it", [&] { return open_only(scratch.path(), O_RDONLY | O_DIRECTORY); },
             Expect::Denied},
        });
}

TEST(Confinement, TheRuleHoldsForTheFileALinkLeadsTo) {
    SKIP_WITHOUT_SANDBOX();
    base::test::ScratchDir scratch;
    const std::string clip = test::fixture_clip().string();
    const std::string clip_bytes = file_bytes(clip);
    // plan_sandbox resolves the link with realpath before the file rule is made. The rule
    // therefore belongs to the target, and both names open it.
    std::filesystem::create_symlink(clip, scratch / "link.mp4");
    const std::string link = (scratch / "link.mp4").string();
    expect_outcomes(link, {
                              {"read through the link",
                               [&] { return read_matches(link, clip_bytes); }, Expect::Allowed},
                              {"read the target", [&] { return read_matches(clip, clip_bytes); },
                               Expect::Allowed},
                          });
}

// Needs no working sandbox on the machine, because realpath fails while the plan is made and no
// layer has been applied yet.
TEST(Confinement, MissingAndUnreachablePathsFailBeforeAnythingIsConfined) {
    base::test::ScratchDir scratch;
    std::string error;
    // No attempts are needed: the child sends the error text and exits before it would run any.
    const auto outcomes = attempts_in_sandbox((scratch / "missing").string(), {}, error);
    EXPECT_EQ(error, "No such file or directory (os error 2)");
    base::test::write_file(scratch / "file", "x");
    // The helper appends to the string, so the first message has to go before the second call.
    error.clear();
    // A regular file stands where a folder is needed, which gives ENOTDIR (20) instead of the
    // ENOENT (2) above.
    attempts_in_sandbox((scratch / "file" / "below").string(), {}, error);
    EXPECT_EQ(error, "Not a directory (os error 20)");
}

}  // namespace
}  // namespace drovel
