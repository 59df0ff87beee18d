// The lumora program as a real process, in a scratch home and data folder.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exit_code = -1;
    std::string out;
    std::string err;
};

class LumoraProcess : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lumora-process-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        fs::create_directory(scratch_ / "tmp");
    }
    void TearDown() override { fs::remove_all(scratch_); }

    Outcome run(std::vector<std::string> args, const char* program = LUMORA_PROGRAM) const {
        args.insert(args.begin(), program);
        const fs::path out_file = scratch_ / "stdout", err_file = scratch_ / "stderr";
        const std::string home = "HOME=" + scratch_.string();
        const std::string data = "XDG_DATA_HOME=" + (scratch_ / "data").string();
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string tmp = "TMPDIR=" + (scratch_ / "tmp").string();
        const std::string runtime = "XDG_RUNTIME_DIR=" + scratch_.string();
        std::string env[] = {home, data, tmp, runtime, "ARLOW_LOG=trace", "PATH=/usr/bin:/bin"};
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            if (!freopen(out_file.c_str(), "w", stdout) || !freopen(err_file.c_str(), "w", stderr))
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        Outcome outcome;
        outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = read(out_file);
        outcome.err = read(err_file);
        return outcome;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path data_folder() const { return scratch_ / "data" / "com.corvale.vantor"; }

    fs::path scratch_;
};

// Without a display the windowed mode says so in one line, before anything else: no log, no
// data folder, no crash report.
TEST_F(LumoraProcess, WithoutADisplayTheWindowedModeSaysSoAndExitsOne) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"x", "--mcp"}}) {
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "lumora: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are "
                  "unset)\n");
        EXPECT_FALSE(fs::exists(data_folder()));
    }
}

TEST_F(LumoraProcess, SelfTestPrintsItsReportWritesTheSameFileAndTouchesNoHome) {
    const fs::path report = scratch_ / "report.txt";
    const Outcome outcome = run({"--selftest", report.string()});
    // The checks whose stages are not built yet fail, each with that text.
    const char* names[] = {"Cut and ripple delete", "Insert, overwrite, lift and extract",
                           "Double speed", "Colour matte and cross dissolve", "Blur",
                           "Frame as PNG, save and open, SRT and FCPXML",
                           "Export a second of video"};
    std::string expected = "Lumora 1.2.1 self-test on linux x86_64\n";
    std::istringstream lines(outcome.out);
    std::string line;
    std::getline(lines, line);
    for (const char* name : names) {
        ASSERT_TRUE(std::getline(lines, line));
        const std::string pass = std::string("PASS  ") + name + " (";
        const std::string fail = std::string("FAIL  ") + name + " (";
        EXPECT_TRUE(line.starts_with(pass) || line.starts_with(fail)) << line;
        EXPECT_TRUE(line.ends_with(" ms)") || line.find(" ms): ") != std::string::npos) << line;
    }
    EXPECT_TRUE(outcome.out.starts_with(expected)) << outcome.out;
    EXPECT_TRUE(outcome.out.ends_with(" of 7 checks passed\n")) << outcome.out;
    EXPECT_EQ(outcome.exit_code, outcome.out.ends_with("7 of 7 checks passed\n") ? 0 : 1);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(read(report), outcome.out);
    EXPECT_FALSE(fs::exists(data_folder()));
    for (const auto& entry : fs::directory_iterator(scratch_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "stdout" || name == "stderr" || name == "report.txt" || name == "tmp")
            << name;
    }
    EXPECT_TRUE(fs::is_empty(scratch_ / "tmp"));  // no check's folder is left behind
}

TEST_F(LumoraProcess, SelfTestWithAnEmptyReportPathWritesNoFile) {
    const Outcome outcome = run({"--selftest", ""});
    EXPECT_TRUE(outcome.out.ends_with(" of 7 checks passed\n")) << outcome.out;
    EXPECT_EQ(outcome.err, "");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch_)) ++entries;
    EXPECT_EQ(entries, 3u);  // stdout, stderr and the temporary folder
}

// An MCP client in Python drives `--mcp`: it answers from the program's own table with nobody
// listening, starts nothing, and writes nothing but MCP.
TEST_F(LumoraProcess, McpModeServesWithoutTheProgramRunning) {
    for (const char* scenario : {"lumora", "closed"}) {
        fs::remove_all(scratch_ / "data");
        const Outcome outcome =
            run({LUMORA_MCP_CLIENT, scenario, LUMORA_PROGRAM, "--mcp"}, LUMORA_PYTHON);
        EXPECT_EQ(outcome.exit_code, 0) << scenario << outcome.out << outcome.err;
        EXPECT_EQ(outcome.out, "ok\n") << scenario;
        EXPECT_EQ(outcome.err, "") << scenario;
        EXPECT_FALSE(fs::exists(data_folder())) << scenario;
    }
}

}  // namespace
