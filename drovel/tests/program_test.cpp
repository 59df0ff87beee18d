// The drovel program as its parent sees it: started on pipes, spoken to in its framed
// protocol, judged by its output streams and its exit status.

#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/testing/scratch_dir.hpp"
#include "drovel/testing/child_process.hpp"
#include "drovel/testing/wire.hpp"
#include "fixture_clip.hpp"
#include "sandbox_support.hpp"

namespace drovel {
namespace {

namespace wire = drovel::test;
using test::ChildProcess;
using test::Ending;
using test::SpawnOptions;

// Runs one whole session: starts the program, gives it the input and collects its output, error
// text and ending. A failed start is an EXPECT because ASSERT needs a function that returns void,
// so finish is still called after one.
Ending run_drovel(const std::vector<std::string>& args, std::string_view input = {},
                  SpawnOptions options = {}) {
    ChildProcess child(DROVEL_PROGRAM, args, options);
    EXPECT_TRUE(child.started());
    return child.finish(input);
}

// The arguments of an ordinary session. The first call in a fresh build folder runs ffmpeg to make
// the clip.
std::vector<std::string> session_args() {
    return {"--file", test::fixture_clip().string()};
}

// The value of a field of /proc/<pid>/status.
std::string status_field(pid_t pid, const std::string& name) {
    // For a process that is gone the file does not open, getline fails at once and the result is
    // the empty string.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The colon is part of the match, since the kernel also lists names that merely begin
        // alike, such as Seccomp_filters beside Seccomp.
        if (line.starts_with(name + ":")) {
            // The search starts just past the colon. In "NoNewPrivs:\t1" the name takes 10
            // characters, so it starts at 11, skips the tab and finds the value at 12.
            const auto value = line.find_first_not_of(" \t", name.size() + 1);
            return value == std::string::npos ? "" : line.substr(value);
        }
    }
    return "";
}

// `start` filled up to the largest JSON length with `fill`.
std::string filled(std::string start, char fill) {
    // 262144 bytes is the largest JSON length a header may announce. A start longer than that
    // would be cut, not refused.
    start.resize(262144, fill);
    return start;
}

// Balanced empty arrays, so nested(2) gives [[]].
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Walks one session through each kind of request. The first hello is answered before /proc is
// looked at, so by then the process is serving.
TEST(Program, ServesASessionOnAClip) {
    SKIP_WITHOUT_SANDBOX();
    ChildProcess child(DROVEL_PROGRAM, session_args());
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.write_input(wire::hello(0)));
    ASSERT_EQ(child.read_output(wire::hello_reply.size()), wire::hello_reply);
    // Waiting for its next request, it is confined.
    EXPECT_EQ(status_field(child.pid(), "NoNewPrivs"), "1");
    // Mode 2 is seccomp's filter mode; 0 would mean that no filter is in force.
    EXPECT_EQ(status_field(child.pid(), "Seccomp"), "2");

    const std::string frame_a = wire::message(R"({"type":"frame","at":"1001/30000"})");
    const std::string frame_b = wire::message(R"({"type":"frame","at":"1.5s"})");
    const std::string frame_c = wire::message(R"({"type":"frame","at":" 3 "})");
    // Unknown keys, nested values and keys in another order must not keep this from being read as
    // a hello with version 7.
    ASSERT_TRUE(child.write_input(wire::message(
        R"({"version":7,"type":"hello","backend":"x","list":[1,{"a":null}],"n":-2.5e3,"t":true})")));
    ASSERT_TRUE(child.write_input(wire::hello(4294967295u)));
    ASSERT_TRUE(child.write_input(
        wire::message(R"({"type":"probe","path":"/etc/passwd","options":{"fast":false}})")));
    ASSERT_TRUE(child.write_input(frame_a));
    // The second request is already in the pipe when the first is read, so bytes past the end of
    // one message must not be lost.
    ASSERT_TRUE(child.write_input(frame_b + frame_c));  // two requests in one write
    // The hello behind the shutdown must stay unanswered, which shows that shutdown ends the
    // session even with more input waiting.
    const Ending ending = child.finish(wire::shutdown + wire::hello(1));
    // The first reply was already taken by read_output. The two hello replies here belong to
    // versions 7 and 4294967295, the four others to the probe and the three frames.
    EXPECT_EQ(ending.output, wire::hello_reply + wire::hello_reply + wire::unsupported_reply +
                                 wire::unsupported_reply + wire::unsupported_reply +
                                 wire::unsupported_reply);
    EXPECT_EQ(ending.error, "");
    EXPECT_EQ(ending.status, 0);
    EXPECT_EQ(ending.signal, 0);
}

// One message sent after a good hello, and what must follow the reply to that hello. An empty
// reply means that the session ends without a word.
struct Hostile {
    std::string name;
    std::string input;
    // Whether the message is answered (with the reply given) or ends the session.
    std::string reply;
    // Leaves the pipe open after the input, so the program has to end on what it has read. If it
    // waited for the announced text, end of input would not come to release it.
    bool keep_input_open = false;
};

TEST(Program, HostileInputIsAnsweredOrEndsTheSessionQuietly) {
    SKIP_WITHOUT_SANDBOX();
    const std::string hello = R"({"type":"hello","version":1})";
    // Puts the value unquoted under the key x, which a hello does not use, so the reader has to
    // skip it and still check its syntax.
    const auto with_key = [](const std::string& value) {
        return wire::message(R"({"type":"hello","version":1,"x":)" + value + "}");
    };
    // Several cases sit right at a limit. The request object is itself one level, so 127 nested
    // arrays reach the limit of 128 and are answered, while 128 go past it. The hello text is 28
    // bytes long, and 9 bytes of its 16-byte header stop one byte into the payload length.
    std::vector<Hostile> cases = {
        {"a text of the largest length",
         wire::message(filled(R"({"type":"hello","version":1})", ' ')), wire::hello_reply},
        {"a skipped value nested to the limit", with_key(nested(127)), wire::hello_reply},
        {"a 100000-digit number", with_key(std::string(100000, '9')), wire::hello_reply},
        {"a header cut short", wire::header(28).substr(0, 9), ""},
        {"a text longer than the limit, never sent", wire::header(262145), "", true},
        {"payload length 1", wire::header(uint32_t(hello.size()), 1) + hello, ""},
        {"payload length 2^64-1", wire::header(uint32_t(hello.size()), UINT64_MAX) + hello, ""},
        {"length 0", wire::header(0), ""},
        {"a stray byte after the hello", wire::message(hello + "x"), ""},
        {"nesting one past the limit", with_key(nested(128)), ""},
        {"brackets as deep as the limit allows",
         wire::message(filled(R"({"type":"hello","version":1,"x":)", '[')), ""},
        {"invalid UTF-8", wire::message("{\"type\":\"hello\",\"version\":1,\"x\":\"\xc3\x28\"}"),
         ""},
        {"a lone surrogate", with_key(R"("\ud800")"), ""},
        {"two type keys", wire::message(R"({"type":"hello","type":"hello","version":1})"), ""},
        {"Hello", wire::message(R"({"type":"Hello","version":1})"), ""},
        {"an empty object", wire::message("{}"), ""},
        {"version -1", wire::message(R"({"type":"hello","version":-1})"), ""},
        {"version 1.5", wire::message(R"({"type":"hello","version":1.5})"), ""},
        {"version 1e2", wire::message(R"({"type":"hello","version":1e2})"), ""},
        {"version 4294967296", wire::message(R"({"type":"hello","version":4294967296})"), ""},
        {"no version", wire::message(R"({"type":"hello"})"), ""},
        {"at as a word", wire::message(R"({"type":"frame","at":"noon"})"), ""},
        {"at 1/0", wire::message(R"({"type":"frame","at":"1/0"})"), ""},
        {"at as a number", wire::message(R"({"type":"frame","at":3})"), ""},
        {"no at", wire::message(R"({"type":"frame"})"), ""},
    };
    // Flips one bit in each magic byte in turn. For the letters this changes just the case, C to c
    // for example, so a comparison that ignores case would fail here.
    for (std::size_t byte = 0; byte < 4; ++byte) {
        std::string changed = wire::message(hello);
        changed[byte] = static_cast<char>(changed[byte] ^ 0x20);
        cases.push_back({"magic byte " + std::to_string(byte), changed, ""});
    }
    for (const auto& c : cases) {
        // Each case gets a process of its own, because most of them end the session.
        ChildProcess child(DROVEL_PROGRAM, session_args());
        ASSERT_TRUE(child.started());
        // The good hello comes first, so its reply in the output proves that the session was
        // running when the bad message arrived.
        ASSERT_TRUE(child.write_input(wire::hello(3)));
        const Ending ending = child.finish(c.input, c.keep_input_open);
        EXPECT_EQ(ending.output, wire::hello_reply + c.reply) << c.name;
        EXPECT_EQ(ending.error, "") << c.name;
        // Bad input counts as an ordinary end: status 0, no signal and nothing on the error
        // stream.
        EXPECT_EQ(ending.status, 0) << c.name << ": signal " << ending.signal;
    }
}

// Covers wrong case, wrong order, and too few or too many paths for both forms. It needs no
// sandbox, as the arguments are refused before one matters.
TEST(Program, AnythingButItsTwoFormsGetsTheUsage) {
    const std::vector<std::string> cases[] = {
        {},
        {"--File", "clip.mp4"},
        {"clip.mp4", "--file"},
        {"-x", "--file", "clip.mp4"},
        {"--file"},
        {"--file", "a.mp4", "b.mp4"},
        {"--sandbox-self-test", "a.mp4"},
        {"--sandbox-self-test", "a", "b", "c"},
        {"--help"},
        {""},
    };
    for (const auto& args : cases) {
        // A valid hello is waiting on the input, so the empty output also shows that no session
        // was started.
        const Ending ending = run_drovel(args, wire::hello(1));
        EXPECT_EQ(ending.error, "usage: drovel --file <path>\n") << ::testing::PrintToString(args);
        EXPECT_EQ(ending.output, "");
        EXPECT_EQ(ending.status, 2);
    }
}

// The sandbox is set up around the file before the first read, so a path that does not exist must
// leave the input untouched.
TEST(Program, AMissingFileFailsBeforeAnyInputIsRead) {
    base::test::ScratchDir scratch;
    const std::string input = wire::hello(1);
    SpawnOptions options;
    options.input = input;
    ChildProcess child(DROVEL_PROGRAM, {"--file", (scratch / "missing.mp4").string()}, options);
    ASSERT_TRUE(child.started());
    // The input stays open here because its descriptor is still needed for the count below.
    const Ending ending = child.finish({}, true);
    EXPECT_EQ(ending.error,
              "the sandbox could not be applied: No such file or directory (os error 2)\n");
    EXPECT_EQ(ending.output, "");
    EXPECT_EQ(ending.status, 4);
    int unread = -1;
    // FIONREAD gives the number of bytes still waiting in the pipe. A single byte read by the
    // program would make it smaller than the whole hello.
    ASSERT_EQ(::ioctl(child.input_fd(), FIONREAD, &unread), 0);
    EXPECT_EQ(unread, static_cast<int>(input.size()));
}

TEST(Program, APathThatIsNotUnicodeIsRefused) {
    base::test::ScratchDir scratch;
    // The byte 0xff occurs nowhere in UTF-8. The file does exist, so the refusal comes from its
    // name and not from a failed open.
    base::test::write_file(scratch / "bad\xff.mp4", "x");
    const Ending ending = run_drovel({"--file", (scratch / "bad\xff.mp4").string()});
    EXPECT_EQ(ending.error, "the sandbox could not be applied: the path is not valid Unicode\n");
    EXPECT_EQ(ending.status, 4);
}

TEST(Program, EndsQuietlyWhenItsStreamsGiveNothingOrTakeNothing) {
    SKIP_WITHOUT_SANDBOX();
    // End of input before the first header is a normal end, not a message cut short.
    const Ending empty = run_drovel(session_args());
    EXPECT_EQ(empty.output, "");
    EXPECT_EQ(empty.error, "");
    EXPECT_EQ(empty.status, 0);

    const Ending shut = run_drovel(session_args(), wire::shutdown);
    EXPECT_EQ(shut.output, "");
    EXPECT_EQ(shut.status, 0);

    // With the reading end closed, writing a reply fails with EPIPE and raises SIGPIPE, whose
    // default action kills the process. The program has to outlive the signal and end with status
    // 0.
    ChildProcess deaf(DROVEL_PROGRAM, session_args());
    deaf.close_output();
    const Ending unheard = deaf.finish(wire::hello(1) + wire::hello(1));
    EXPECT_EQ(unheard.signal, 0) << "killed by a broken pipe";
    EXPECT_EQ(unheard.status, 0);
    EXPECT_EQ(unheard.error, "");

    // With all three streams closed there is no output to compare, so just the way the process
    // ended is checked.
    const Ending closed = run_drovel(session_args(), {}, {.closed_streams = {0, 1, 2}});
    EXPECT_EQ(closed.signal, 0);
    EXPECT_EQ(closed.status, 0);
}

// Waits until the process sleeps in a read of its standard input; false when it ended first.
bool waits_for_input(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid) + "/";
    // Polls without a time limit, so it returns when the process reaches the read or ends.
    for (;;) {
        std::ifstream stat(proc + "stat");
        std::string line;
        std::getline(stat, line);
        // The process name stands in parentheses and may itself hold spaces or parentheses, so the
        // last one is the anchor. In "42 (drovel) S 1" it is at 10 and the state letter at 12.
        const auto close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) return false;
        const char state = line[close + 2];
        // Z is a process that has ended but has not been waited for, X a dead one. Neither will
        // read again, and without this check the loop would not end.
        if (state == 'Z' || state == 'X') return false;
        std::ifstream call(proc + "syscall");
        std::string number, fd;
        // The file holds the call's number and then its arguments in hex, the first being the
        // descriptor for a read. For a running process it holds the word "running", which matches
        // nothing below.
        call >> number >> fd;
        if (state == 'S' && number == std::to_string(SYS_read) && fd == "0x0") return true;
        std::this_thread::yield();
    }
}

// A descriptor left closed would be handed out again by the next open, and replies or error text
// could then land in an unrelated file.
TEST(Program, ClosedStandardStreamsAreOpenedOnDevNull) {
    SKIP_WITHOUT_SANDBOX();
    ChildProcess child(DROVEL_PROGRAM, session_args(), {.closed_streams = {1, 2}});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.write_input(wire::hello(1)));
    // Waiting for the read makes sure that start-up is over; looked at earlier, the descriptors
    // could still be changing.
    ASSERT_TRUE(waits_for_input(child.pid()));
    const std::string fds = "/proc/" + std::to_string(child.pid()) + "/fd/";
    EXPECT_EQ(std::filesystem::read_symlink(fds + "1"), "/dev/null");
    EXPECT_EQ(std::filesystem::read_symlink(fds + "2"), "/dev/null");
    // Nothing beyond the three standard streams may stay open at the lowest free number while
    // requests are served.
    EXPECT_FALSE(std::filesystem::exists(fds + "3"));
    const Ending ending = child.finish();
    EXPECT_EQ(ending.status, 0);
}

// Makes the three Landlock calls fail with ENOSYS, as in a kernel without Landlock.
const sock_fprog* no_landlock_filter() {
    // Jumps count the instructions to skip. A foreign architecture falls through to the first
    // ALLOW. The Landlock calls have consecutive numbers, so a range check covers them: below the
    // first skips two, above the last skips one, and both reach the final ALLOW. What is left gets
    // ENOSYS.
    static sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, SYS_landlock_create_ruleset, 0, 2),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, SYS_landlock_restrict_self, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // Static like the code it points to, since the caller gets a pointer that must outlive this
    // function.
    static const sock_fprog program{static_cast<unsigned short>(std::size(code)), code};
    return &program;
}

// Runs where the sandbox normally works, so the failure can be put down to the filter. Error 38 is
// ENOSYS, the one the filter returns.
TEST(Program, FailsClosedWhenLandlockIsRefused) {
    SKIP_WITHOUT_SANDBOX();
    const Ending session = run_drovel(session_args(), wire::hello(1),
                                      {.closed_streams = {}, .filter = no_landlock_filter()});
    EXPECT_EQ(session.error,
              "the sandbox could not be applied: landlock_create_ruleset: Function not "
              "implemented (os error 38)\n");
    EXPECT_EQ(session.output, "");
    EXPECT_EQ(session.status, 4);

    base::test::ScratchDir scratch;
    base::test::write_file(scratch / "other", "other");
    // The same refusal gives status 3 in the self-test, against 4 in a session, and the self-test
    // prints nothing.
    const Ending self_test = run_drovel(
        {"--sandbox-self-test", test::fixture_clip().string(), (scratch / "other").string()}, {},
        {.closed_streams = {}, .filter = no_landlock_filter()});
    EXPECT_EQ(self_test.status, 3);
    EXPECT_EQ(self_test.output + self_test.error, "");
}

TEST(Program, FailsClosedWhereTheKernelCannotConfine) {
    // The reverse of the skip in the other tests: this one runs just where they cannot.
    if (test::sandbox_support().available()) GTEST_SKIP() << "this kernel confines";
    const Ending session = run_drovel(session_args(), wire::hello(1));
    // The reason after the prefix depends on what the kernel lacks, so it is left open.
    EXPECT_TRUE(session.error.starts_with("the sandbox could not be applied: ")) << session.error;
    EXPECT_EQ(session.output, "");
    EXPECT_EQ(session.status, 4);
    const Ending self_test =
        run_drovel({"--sandbox-self-test", test::fixture_clip().string(), "/"});
    EXPECT_EQ(self_test.status, 3);
}

TEST(Program, TheSelfTestProvesTheSandbox) {
    SKIP_WITHOUT_SANDBOX();
    base::test::ScratchDir scratch;
    const std::string clip = test::fixture_clip().string();
    base::test::write_file(scratch / "other", "other");
    // Nobody opens the other end of this pipe, so a plain blocking open for reading would hang
    // instead of giving status 1.
    ASSERT_EQ(::mkfifo((scratch / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string name;
        std::string allowed;
        std::string other;
        // 0 when the sandbox is shown to hold, 1 when the paths do not allow that to be shown, 3
        // when it could not be set up.
        int status;
    };
    const Case cases[] = {
        {"a readable other file", clip, (scratch / "other").string(), 0},
        {"a missing other file", clip, (scratch / "missing").string(), 1},
        {"a folder as the other file", clip, scratch.path().string(), 1},
        {"a pipe as the other file", clip, (scratch / "fifo").string(), 1},
        {"a folder as the allowed path", scratch.path().string(), (scratch / "other").string(), 1},
        {"a missing allowed path", (scratch / "missing").string(), (scratch / "other").string(), 3},
    };
    for (const auto& c : cases) {
        // The hello on the input must bring no reply, as the self-test does not serve requests.
        const Ending ending =
            run_drovel({"--sandbox-self-test", c.allowed, c.other}, wire::hello(1));
        EXPECT_EQ(ending.status, c.status) << c.name;
        EXPECT_EQ(ending.output, "") << c.name;
        EXPECT_EQ(ending.error, "") << c.name;
    }
}

}  // namespace
}  // namespace drovel
