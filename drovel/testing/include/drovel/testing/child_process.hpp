#pragma once
// Starting a program with its standard streams on pipes, feeding its input and collecting its
// output, for the tests and benchmarks that act as drovel's parent.

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace drovel::test {

struct SpawnOptions {
    // Standard descriptors (0, 1, 2) the program starts with closed instead of on pipes.
    std::vector<int> closed_streams;
    // A seccomp filter the child loads (after setting no_new_privs) before it runs the program.
    const sock_fprog* filter = nullptr;
    // Bytes waiting in the program's input before it starts (at most a pipe's capacity), so a
    // program that ends at once cannot have ended before they were written.
    std::string input{};
};

struct Ending {
    std::string output;
    std::string error;
    // The exit status, or -1 when a signal ended the program.
    int status = -1;
    // The signal that ended the program, or 0.
    int signal = 0;
};

class ChildProcess {
  public:
    // Starts `program` (a path, or a name looked up in PATH) with `args` (without the
    // program's name). The child gets the default
    // action of every signal, an empty signal mask and no descriptor above 2, whatever the
    // parent had.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 SpawnOptions options = {}) {
        // Writes to a program that has gone fail with EPIPE here instead of killing the test.
        ::signal(SIGPIPE, SIG_IGN);
        std::vector<char*> argv;
        std::vector<std::string> storage{program};
        storage.insert(storage.end(), args.begin(), args.end());
        for (auto& arg : storage) argv.push_back(arg.data());
        argv.push_back(nullptr);

        // The pipe of each standard stream: the child's end, then the parent's.
        std::array<std::array<int, 2>, 3> pipes{{{-1, -1}, {-1, -1}, {-1, -1}}};
        for (int stream = 0; stream < 3; ++stream) {
            if (std::find(options.closed_streams.begin(), options.closed_streams.end(), stream) !=
                options.closed_streams.end()) {
                continue;
            }
            int fds[2];
            if (::pipe2(fds, O_CLOEXEC) != 0) return;
            pipes[stream] = stream == 0 ? std::array{fds[0], fds[1]} : std::array{fds[1], fds[0]};
        }
        if (!options.input.empty() && pipes[0][1] >= 0) {
            std::string_view waiting = options.input;
            while (!waiting.empty()) {
                const ssize_t put = ::write(pipes[0][1], waiting.data(), waiting.size());
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) return;
                waiting.remove_prefix(static_cast<std::size_t>(put));
            }
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls from here on.
            struct sigaction action {};
            action.sa_handler = SIG_DFL;
            for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &action, nullptr);
            sigset_t none;
            ::sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int stream = 0; stream < 3; ++stream) {
                if (pipes[stream][0] < 0) {
                    ::close(stream);
                } else if (::dup2(pipes[stream][0], stream) < 0) {
                    ::_exit(126);
                }
            }
            // Nothing else of the parent's is passed on.
            ::syscall(SYS_close_range, 3, ~0U, 0);
            if (options.filter != nullptr &&
                (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                 ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, options.filter) != 0)) {
                ::_exit(125);
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        for (auto& pipe : pipes) close_fd(pipe[0]);
        input_ = pipes[0][1];
        output_ = pipes[1][1];
        error_ = pipes[2][1];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            finish();
        }
        close_fd(input_);
        close_fd(output_);
        close_fd(error_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    int input_fd() const { return input_; }

    // Writes all of `bytes` to the program's input; false when it took not all of them.
    bool write_input(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t put = ::write(input_, bytes.data(), bytes.size());
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(put));
        }
        return true;
    }
    void close_input() { close_fd(input_); }
    // Closes the reading end of the program's output, so its writes fail.
    void close_output() { close_fd(output_); }

    // Reads exactly `count` bytes of output, fewer when it ends first.
    std::string read_output(std::size_t count) {
        std::string bytes(count, '\0');
        std::size_t filled = 0;
        while (filled < count) {
            const ssize_t got = ::read(output_, bytes.data() + filled, count - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            filled += static_cast<std::size_t>(got);
        }
        bytes.resize(filled);
        return bytes;
    }

    // Writes `input`, closes the input unless `keep_input_open` (then it stays open until
    // this object goes), reads both output streams to their ends and waits for the program. The
    // input is written first, so the output it brings about must fit in a pipe.
    Ending finish(std::string_view input = {}, bool keep_input_open = false) {
        Ending ending;
        if (!input.empty()) write_input(input);
        if (!keep_input_open) close_input();
        std::array<pollfd, 2> streams{{{output_, POLLIN, 0}, {error_, POLLIN, 0}}};
        std::array<std::string*, 2> into{&ending.output, &ending.error};
        while (streams[0].fd >= 0 || streams[1].fd >= 0) {
            if (::poll(streams.data(), streams.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            for (std::size_t i = 0; i < streams.size(); ++i) {
                if (streams[i].fd < 0 || streams[i].revents == 0) continue;
                char chunk[4096];
                const ssize_t got = ::read(streams[i].fd, chunk, sizeof chunk);
                if (got > 0) {
                    into[i]->append(chunk, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    streams[i].fd = -1;
                }
            }
        }
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        if (WIFEXITED(status)) ending.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
        return ending;
    }

  private:
    static void close_fd(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    pid_t pid_ = -1;
    bool reaped_ = false;
    int input_ = -1;
    int output_ = -1;
    int error_ = -1;
};

}  // namespace drovel::test
