// The peer check over real local sockets: this test program on both ends passes; another
// program, another user and a process that has gone are refused.

#include "platform/sys/peer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "base/unique_fd.hpp"

// Handed to posix_spawn so that the Python child gets this process's environment.
extern char** environ;

namespace platform::sys {
namespace {

namespace fs = std::filesystem;

// A listening socket in a fresh folder, which is removed again when the object is destroyed.
struct Listener {
    fs::path folder;
    fs::path path;
    base::UniqueFd fd;

    explicit Listener(const char* name) {
        folder = fs::path(::testing::TempDir()) / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Another user must reach it in the test of that case.
        fs::permissions(folder, fs::perms::all);
        path = folder / "s.sock";
        fd = base::UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        EXPECT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        // Connecting needs write permission on the socket file, and the umask may have withheld it
        // at bind.
        EXPECT_EQ(::chmod(path.c_str(), 0777), 0);
        // With a backlog a peer can connect, and even exit, before the test calls accept.
        EXPECT_EQ(::listen(fd.get(), 4), 0);
    }
    ~Listener() { fs::remove_all(folder); }

    // A peer that never connects fails the test instead of hanging it.
    base::UniqueFd accept() const {
        // The wait is at most 120000 ms, two minutes; after that the caller gets an empty
        // descriptor.
        pollfd p{fd.get(), POLLIN, 0};
        if (::poll(&p, 1, 120000) != 1) return base::UniqueFd();
        return base::UniqueFd(::accept4(fd.get(), nullptr, nullptr, SOCK_CLOEXEC));
    }
};

base::UniqueFd connect_to(const fs::path& path) {
    base::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    // A failed connect is reported as an empty descriptor, which the forked child turns into exit
    // code 1.
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fd.reset();
    return fd;
}

// A Python child that connects to `socket_path`, then waits for its standard input to close
// (or, with `linger` false, exits at once).
struct PythonPeer {
    pid_t pid = -1;
    base::UniqueFd input;

    // `prefix` is a command placed before the Python one, so that the peer can be started through
    // another program.
    PythonPeer(const fs::path& socket_path, bool linger, std::vector<std::string> prefix = {}) {
        int pipe_fds[2];
        // Close-on-exec keeps the child from inheriting the write end. If it held a copy, its read
        // of standard input would never see the end.
        EXPECT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
        input = base::UniqueFd(pipe_fds[1]);
        std::string script =
            "import socket,sys\ns=socket.socket(socket.AF_UNIX)\ns.connect(sys.argv[1])\n";
        if (linger) script += "sys.stdin.read()\n";
        std::vector<std::string> args = prefix;
        for (std::string a :
             {std::string(LUMORA_PYTHON), std::string("-c"), script, socket_path.string()})
            args.push_back(a);
        std::vector<char*> argv;
        // argv points into the strings of `args`, so `args` must be complete by now and must
        // outlive the spawn.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicate made on descriptor 0 does not inherit close-on-exec, so it survives into
        // the child.
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
        // posix_spawn does not search PATH, so the first argument has to be a usable path to the
        // program.
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_fds[0]);
    }
    int finish() {
        // Closing the pipe must come before the wait: a lingering child exits only once its input
        // ends.
        input.reset();
        int status = 0;
        ::waitpid(pid, &status, 0);
        // This is the raw wait status, to be read with WIFEXITED and the related macros.
        return status;
    }
};

// Turns a check into one string, "ok" or the rejection's text, so that tests can compare it
// directly.
std::string outcome(int socket, const ProgramIdentity& own, uid_t uid = ::geteuid()) {
    auto checked = identify_peer(socket, own, uid);
    return checked ? "ok" : checked.error().text();
}

TEST(Peer, OwnIdentityIsTheRunningFile) {
    auto own = own_program_identity();
    ASSERT_TRUE(own) << own.error().text();
    EXPECT_TRUE(own->path.is_absolute());
    // A path that is already canonical resolves to itself.
    EXPECT_EQ(fs::canonical(own->path), own->path);
    struct stat st {};
    ASSERT_EQ(::stat(own->path.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, own->inode);
}

TEST(Peer, ThisProgramOnBothEndsIsAccepted) {
    auto own = own_program_identity();
    ASSERT_TRUE(own);
    Listener listener("peer_same");
    // A forked copy of this process runs the same file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child blocks in recv until the parent closes the accepted socket, so it stays alive
    // during all the checks. Its exit code tells whether it connected.
    if (child == 0) {
        base::UniqueFd fd = connect_to(listener.path);
        char byte;
        ::recv(fd.get(), &byte, 1, 0);
        _exit(fd ? 0 : 1);
    }
    base::UniqueFd accepted = listener.accept();
    EXPECT_EQ(outcome(accepted.get(), *own), "ok");

    // The same peer, judged against another file or for another user.
    ProgramIdentity replaced = *own;
    // Path and device stay the same and just the inode differs, as if the file had been replaced
    // in place.
    replaced.inode += 1;
    ProgramIdentity elsewhere = *own;
    elsewhere.path = "/usr/bin/lumora";
    EXPECT_EQ(outcome(accepted.get(), replaced), "the connection comes from another program");
    EXPECT_EQ(outcome(accepted.get(), elsewhere), "the connection comes from another program");
    // The peer really runs as this user, so expecting the next uid exercises the refusal without
    // needing root.
    EXPECT_EQ(outcome(accepted.get(), *own, ::geteuid() + 1),
              "the connection comes from another user");
    // Closing this end makes the child's recv return, and without it the waitpid below would hang.
    accepted.reset();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Peer, AnotherProgramIsRefused) {
    auto own = own_program_identity();
    ASSERT_TRUE(own);
    Listener listener("peer_other_program");
    // The peer must linger: if it had exited, the result would be "could not be identified"
    // instead.
    PythonPeer peer(listener.path, true);
    base::UniqueFd accepted = listener.accept();
    EXPECT_EQ(outcome(accepted.get(), *own), "the connection comes from another program");
    peer.finish();
}

TEST(Peer, APeerThatHasGoneIsUnidentified) {
    auto own = own_program_identity();
    ASSERT_TRUE(own);
    Listener listener("peer_gone");
    PythonPeer peer(listener.path, false);
    // The child has been reaped before accept, but its connection still waits in the backlog. The
    // socket keeps the uid and pid recorded at connect time, so the check gets past the user and
    // fails on the missing process.
    ASSERT_TRUE(WIFEXITED(peer.finish()));
    base::UniqueFd accepted = listener.accept();
    // Only the start of the text is compared, because the detail depends on which step noticed
    // that the process was gone.
    EXPECT_TRUE(outcome(accepted.get(), *own)
                    .starts_with("the connecting program could not be identified: "));
}

TEST(Peer, AnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "switching user needs root; the uid seam is checked above";
    auto own = own_program_identity();
    ASSERT_TRUE(own);
    Listener listener("peer_other_user");
    // setpriv changes the ids and then runs Python in the same process, so the pid to wait for
    // stays the same. The uid 65534 differs from the expected uid, which is 0 here.
    PythonPeer peer(listener.path, true,
                    {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    base::UniqueFd accepted = listener.accept();
    EXPECT_EQ(outcome(accepted.get(), *own), "the connection comes from another user");
    peer.finish();
}

}  // namespace
}  // namespace platform::sys
