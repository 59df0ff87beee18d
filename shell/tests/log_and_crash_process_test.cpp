// The log and crash-report set-up in a real process (the shell helper program).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "child_process.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;
using testing::ChildOptions;
using testing::Outcome;

// Runs the helper program as a child whose home and data folder lie in a scratch folder. Calls
// within one test share that folder, so a later run finds the files an earlier one left.
class HelperProcess : public ::testing::Test {
  protected:
    fs::path data() const { return scratch_.path() / "data" / "com.corvale.vantor"; }
    fs::path logs() const { return data() / "logs"; }

    // ARLOW_LOG defaults to trace so that the level hides nothing unless a test asks for it.
    // nullopt leaves the variable unset, which is a different case from an empty value. The
    // program's path goes in front of args, and memory caps the child's address space.
    Outcome helper(std::vector<std::string> args, std::optional<std::string> arlow_log = "trace",
                   std::string tz = "UTC",
                   std::optional<unsigned long> memory = std::nullopt) const {
        args.insert(args.begin(), LUMORA_SHELL_HELPER);
        ChildOptions options;
        options.environment = {{"HOME", scratch_.path().string()},
                               {"XDG_DATA_HOME", (scratch_.path() / "data").string()},
                               {"TZ", tz}};
        if (arlow_log) options.environment["ARLOW_LOG"] = *arlow_log;
        options.address_space_limit = memory;
        return testing::run_child(args, options);
    }

    // The local time in tz from a clock reading outside the program under test, in the same
    // 19-character form as the log's stamps and without a line feed.
    std::string python_now(const std::string& tz) const {
        const auto outcome = testing::run_child(
            {LUMORA_PYTHON, "-c", "import time; print(time.strftime('%Y-%m-%d %H:%M:%S'), end='')"},
            {{{"TZ", tz}}, std::nullopt});
        return outcome.out;
    }

    base::test::ScratchDir scratch_;
};

// getline drops the line feeds, so a last line looks the same with or without one. Tests that care
// about it compare the whole text.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The log command takes its arguments in threes: level, target and message.
const std::vector<std::string> kEveryLevel = {
    "error", "t", "e", "warn", "t", "w", "info", "t", "i", "debug", "t", "d", "trace", "t", "r"};

TEST_F(HelperProcess, TheLevelComesFromArlowLog) {
    const std::vector<std::string> warn = {"[ERROR t] e", "[WARN t] w"};
    const std::vector<std::string> info = {"[ERROR t] e", "[WARN t] w", "[INFO t] i"};
    const std::vector<std::string> debug = {"[ERROR t] e", "[WARN t] w", "[INFO t] i",
                                            "[DEBUG t] d"};
    // Names match in any case but must match whole: " info" with its space and "warning" are not
    // recognised and fall back to warn, as do an unset, an empty and an "off" value.
    const struct {
        std::optional<std::string> value;
        std::vector<std::string> lines;
    } rows[] = {
        {std::nullopt, warn},
        {"", warn},
        {"off", warn},
        {" info", warn},
        {"warning", warn},
        {"INFO", info},
        {"Debug", debug},
        {"TRACE", {"[ERROR t] e", "[WARN t] w", "[INFO t] i", "[DEBUG t] d", "[TRACE t] r"}},
        {"error", {"[ERROR t] e"}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> args = {"log"};
        args.insert(args.end(), kEveryLevel.begin(), kEveryLevel.end());
        const auto outcome = helper(args, row.value);
        EXPECT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(lines_of(outcome.err), row.lines) << row.value.value_or("(unset)");
        EXPECT_EQ(outcome.out, "");
    }
}

TEST_F(HelperProcess, StandardErrorLinesAreExactAndFileLinesAddTheLocalTime) {
    // POSIX zone strings count westwards, so XXX-05:45 is 5 hours 45 minutes ahead of UTC: 12:00
    // UTC is stamped 17:45. A stamp in UTC would fall outside the bounds taken in this zone.
    for (const std::string tz : {"UTC", "XXX-05:45"}) {
        // The first zone's lines would otherwise still be in app.log and upset the line count.
        fs::remove_all(logs());
        const std::string before = python_now(tz);
        // Even at trace, debug lines from http and from targets below it, such as http::client,
        // are dropped, while info from http is kept. httpx merely begins with the same letters and
        // is written.
        const auto outcome = helper({"log",
                                     "warn",
                                     "shell::update",
                                     "update check failed: cancelled",
                                     "debug",
                                     "http",
                                     "dropped",
                                     "info",
                                     "http",
                                     "kept",
                                     "debug",
                                     "http::client",
                                     "dropped",
                                     "debug",
                                     "httpx",
                                     "own target",
                                     "debug",
                                     "shell::update",
                                     "written",
                                     "error",
                                     "vantor_app::editor",
                                     "two\nlines"},
                                    "trace", tz);
        const std::string after = python_now(tz);
        const std::vector<std::string> bodies = {
            "[WARN shell::update] update check failed: cancelled",
            "[INFO http] kept",
            "[DEBUG httpx] own target",
            "[DEBUG shell::update] written",
            "[ERROR vantor_app::editor] two",
            "lines"};
        EXPECT_EQ(lines_of(outcome.err), bodies) << tz;
        const auto file_lines = lines_of(base::test::read_file(logs() / "app.log"));
        ASSERT_EQ(file_lines.size(), bodies.size()) << tz;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (i == bodies.size() - 1) {
                EXPECT_EQ(file_lines[i], bodies[i]);  // the rest of a multi-line message
                continue;
            }
            // 19 characters of stamp, one space and at least one more character, so the substr
            // calls below stay in range.
            ASSERT_GT(file_lines[i].size(), 20u);
            const std::string stamp = file_lines[i].substr(0, 19);
            EXPECT_EQ(file_lines[i].substr(19), " " + bodies[i]);
            // The fields have fixed widths and run from year to second, so comparing the strings
            // compares the times. The two readings taken around the run bound the stamp.
            EXPECT_LE(before, stamp) << tz;
            EXPECT_LE(stamp, after) << tz;
        }
    }
}

TEST_F(HelperProcess, StartUpRotatesALogLargerThanOneMebibyte) {
    fs::create_directories(logs());
    const struct {
        std::size_t size;
        // The limit itself still fits: 1,048,576 bytes stay in app.log and one byte more rotates.
        bool rotates;
    } rows[] = {{1'048'577, true}, {1'048'576, false}};
    for (const auto& row : rows) {
        std::string old(row.size, 'a');
        // Ending the old text with a line feed lets the new entry start on a line of its own.
        old.back() = '\n';
        base::test::write_file(logs() / "app.log", old);
        base::test::write_file(logs() / "app.1.log", "an older generation\n");
        const auto outcome = helper({"log", "warn", "t", "new"});
        EXPECT_EQ(outcome.exit_code, 0);
        const std::string current = base::test::read_file(logs() / "app.log");
        const std::string previous = base::test::read_file(logs() / "app.1.log");
        if (row.rotates) {
            // A failing EXPECT_EQ would print both strings of a megabyte, so the comparison is
            // made first and only the size is shown.
            EXPECT_TRUE(previous == old) << "app.1.log holds " << previous.size() << " bytes";
            EXPECT_TRUE(current.ends_with(" [WARN t] new\n"));
            EXPECT_EQ(lines_of(current).size(), 1u);
        } else {
            // Without a rotation the older generation has to stay as it was, and the new line is
            // appended to the full file.
            EXPECT_EQ(previous, "an older generation\n");
            EXPECT_TRUE(current.starts_with(old)) << "app.log holds " << current.size() << " bytes";
            EXPECT_TRUE(current.ends_with(" [WARN t] new\n"));
        }
    }
}

TEST_F(HelperProcess, ALogPastOneMebibyteRotatesWhileTheProgramRuns) {
    // Roughly 113 bytes a line, enough to pass the limit once but not twice. A second rotation
    // would replace app.1.log and lose the first lines.
    const int count = 15'000;  // about 1.7 MB of lines
    const auto outcome = helper({"fill", std::to_string(count)}, "info");
    ASSERT_EQ(outcome.exit_code, 0);
    const std::string first = base::test::read_file(logs() / "app.1.log");
    const std::string second = base::test::read_file(logs() / "app.log");
    EXPECT_GT(first.size(), 1'048'576u);
    // The line that crosses the limit is still written whole before the file rotates, so app.1.log
    // ends up larger than the limit by less than one line's allowance.
    EXPECT_LT(first.size(), 1'048'576u + 200);
    // No line may be lost or written twice at the change of files. The numbers start at 0, so the
    // last of 15,000 is 14999.
    EXPECT_EQ(lines_of(first).size() + lines_of(second).size(), static_cast<std::size_t>(count));
    EXPECT_NE(second.find("00014999"), std::string::npos);
}

TEST_F(HelperProcess, FoldersAreMadePrivate) {
    (void)helper({"log", "warn", "t", "x"});
    // Neither folder exists before the run, so the modes are the ones the program gave them.
    for (const fs::path& folder : {data(), logs()}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

TEST_F(HelperProcess, AFileWhereTheLogsFolderBelongsLeavesStandardErrorOnly) {
    // The parent is made by hand so that a plain file can take the place of logs. The program must
    // carry on without a log file and leave that file's content alone.
    fs::create_directories(data());
    base::test::write_file(logs(), "not a folder");
    const auto outcome = helper({"log", "warn", "t", "still here"});
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(outcome.err, "[WARN t] still here\n");
    EXPECT_EQ(base::test::read_file(logs()), "not a folder");
}

// The crash report split at its first two line feeds, after the Python decoder has turned the
// place back from hex.
struct Report {
    std::string version_and_pid;
    std::string place;  // decoded
    std::string message;
};

class CrashReport : public HelperProcess {
  protected:
    // The message is everything after the second line feed, its own line feeds included: "first
    // line\nsecond line\n" stays in one piece. With no line feed in the output, npos + 1 wraps to
    // 0 and the parts become the whole text, so an empty output gives three empty parts.
    Report decoded_report() const {
        const auto decoded = testing::run_child(
            {LUMORA_PYTHON, LUMORA_PANIC_DECODER, (data() / "last-panic.txt").string()}, {});
        const std::string text = decoded.out;
        const std::size_t first = text.find('\n');
        const std::size_t second = text.find('\n', first + 1);
        return {text.substr(0, first), text.substr(first + 1, second - first - 1),
                text.substr(second + 1)};
    }
};

TEST_F(CrashReport, APanicWritesThreePartsAndPrintsNothing) {
    const struct {
        const char* mode;
        const char* message;  // the third part, line feed included
        bool place_printed;   // else the place is the terminate handler's
    } rows[] = {
        {"panic-main", "the main thread gave up\n", true},
        {"panic-thread", "a worker gave up\n", true},
        {"panic-lines", "first line\nsecond line\n", true},
        {"throw-int", "non-string panic payload\n", false},
    };
    for (const auto& row : rows) {
        const auto outcome = helper({row.mode});
        EXPECT_EQ(outcome.signal, SIGABRT) << row.mode;
        EXPECT_EQ(outcome.err, "") << row.mode;
        const std::string raw = base::test::read_file(data() / "last-panic.txt");
        const Report report = decoded_report();
        EXPECT_TRUE(report.version_and_pid.starts_with("1.2.1 ")) << row.mode;
        // "1.2.1 " is six characters long, so the process id starts at index 6.
        EXPECT_GT(std::stoi(report.version_and_pid.substr(6)), 0);
        EXPECT_EQ(report.message, row.message) << row.mode;
        // The second line of the raw file, between its first two line feeds. It holds two
        // lowercase hex digits for each byte of the place, so "shell" is stored as 7368656c6c.
        const std::string hex_line =
            raw.substr(raw.find('\n') + 1, raw.find('\n', raw.find('\n') + 1) - raw.find('\n') - 1);
        EXPECT_EQ(hex_line.size(), 2 * report.place.size());
        EXPECT_EQ(hex_line.find_first_not_of("0123456789abcdef"), std::string::npos);
        // The helper prints the place where it is about to panic, and the report must name the
        // same one. A thrown int brings no place along, so there the report names the terminate
        // handler's own.
        if (row.place_printed) {
            EXPECT_EQ(report.place + "\n", outcome.out) << row.mode;
            EXPECT_TRUE(report.place.starts_with("shell/test_helpers/shell_helper.cpp:"))
                << report.place;
        } else {
            EXPECT_TRUE(report.place.starts_with("shell/src/panic_report.cpp:")) << report.place;
        }
    }
}

TEST_F(CrashReport, RunningOutOfMemoryIsReported) {
    // The cap of 2 GiB (1ul << 31) makes the allocation fail inside the child instead of using up
    // the machine's memory. The report must still be written in that state.
    const auto outcome = helper({"bad-alloc"}, "trace", "UTC", 1ul << 31);
    EXPECT_EQ(outcome.signal, SIGABRT);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(decoded_report().message, "std::bad_alloc\n");
}

TEST_F(CrashReport, ASecondPanicReplacesTheReport) {
    (void)helper({"panic-lines"});
    (void)helper({"panic-main"});
    // Both runs write to the same path. Had the second report been appended, the message would
    // still begin with "first line".
    EXPECT_EQ(decoded_report().message, "the main thread gave up\n");
}

// The report goes on after every short or interrupted write: here the report is a pipe read
// slowly while a timer signal keeps interrupting the program's blocked writes.
TEST_F(CrashReport, ShortWritesAreCarriedOn) {
    fs::create_directories(data());
    const fs::path report = data() / "last-panic.txt";
    // The pipe has to be in place before the program starts, so that opening the report path opens
    // the pipe.
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    std::string read_back;
    // Opening a pipe for reading blocks until a writer opens it, so the reader needs a thread of
    // its own while the helper runs.
    std::thread reader([&] {
        const int fd = ::open(report.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char chunk[4096];
        // A read of 0 means that the writer has closed its end. An interrupted read is tried
        // again, and other errors end the loop.
        for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            read_back.append(chunk, static_cast<std::size_t>(n));
            // The pause keeps the pipe full. The message is 1 MiB, far more than a pipe holds by
            // default, so the program's writes have to block and can be interrupted there.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::close(fd);
    });
    const auto outcome = helper({"panic-interrupted"});
    // A program that never opened the report leaves the reader waiting: this open releases it.
    const int release = ::open(report.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (release >= 0) ::close(release);
    // The thread fills read_back without a lock, so the text may be looked at only after the join.
    // The ASSERT lines come later too, since returning with the thread unjoined would end the test
    // program.
    reader.join();
    EXPECT_EQ(outcome.signal, SIGABRT);
    const std::size_t first = read_back.find('\n');
    ASSERT_NE(first, std::string::npos);
    const std::size_t second = read_back.find('\n', first + 1);
    ASSERT_NE(second, std::string::npos);
    // 1,048,576 letters and one line feed make 1,048,577 bytes. A write that was not resumed shows
    // up as a shorter text, and one restarted from the beginning as a longer one.
    EXPECT_EQ(read_back.size() - second - 1, (std::size_t{1} << 20) + 1);
    EXPECT_EQ(read_back.substr(second + 1), std::string(1 << 20, 'p') + "\n");
}

}  // namespace
}  // namespace shell
