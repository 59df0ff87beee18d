// Kills a program that journals edits in a loop at random moments, a hundred times over, and
// checks that every next start recovers a committed state and loses no journaled work.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <thread>

#include "base/testing/scratch_dir.hpp"

namespace {

// The helper started with its standard output on a pipe.
class Helper {
  public:
    explicit Helper(const std::string& data_folder) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl(JOURNAL_CRASH_HELPER, JOURNAL_CRASH_HELPER, data_folder.c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~Helper() {
        if (pid_ > 0) kill_now();
        if (out_ >= 0) close(out_);
    }

    bool started() const { return pid_ > 0; }

    // The next line, or none when the helper ended or said nothing for ten seconds.
    std::optional<std::string> line() {
        std::string text;
        char c = 0;
        while (true) {
            pollfd wait{out_, POLLIN, 0};
            if (poll(&wait, 1, 10'000) != 1 || read(out_, &c, 1) != 1) return std::nullopt;
            if (c == '\n') return text;
            text += c;
        }
    }

    // SIGKILL, then the exit status is collected; true when the signal ended it.
    bool kill_now() {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
};

TEST(JournalCrash, EveryStartAfterAKillRecoversACommittedState) {
    base::test::ScratchDir scratch;
    const std::string data = (scratch / "data").string();
    std::mt19937 random(20261221);
    std::uniform_int_distribution<int> pause_us(0, 15'000);
    const std::regex verdict(R"(slots (\d+) clips (\d+) (equal|different))");

    std::size_t journaled = 0;  // the fewest clips the next start must find
    for (int run = 0; run <= 100; ++run) {
        Helper helper(data);
        ASSERT_TRUE(helper.started());
        const auto first = helper.line();
        ASSERT_TRUE(first) << "run " << run << " said nothing";
        std::smatch m;
        ASSERT_TRUE(std::regex_match(*first, m, verdict)) << *first;
        const std::size_t slots = std::stoul(m[1]);
        const std::size_t clips = std::stoul(m[2]);
        EXPECT_EQ(m[3], "equal") << "run " << run << ": " << *first;
        if (run == 0) {
            EXPECT_EQ(slots, 0u);
        } else {
            EXPECT_GE(slots, 1u) << "run " << run;
            EXPECT_GE(clips, journaled) << "run " << run << " lost journaled work";
        }
        if (run == 100) break;

        ASSERT_EQ(helper.line(), "journaling") << "run " << run;
        journaled = clips + 1;
        std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
        EXPECT_TRUE(helper.kill_now()) << "run " << run << " ended before it was killed";
    }
}

}  // namespace
