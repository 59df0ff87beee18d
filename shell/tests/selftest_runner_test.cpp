#include "shell/selftest/runner.hpp"

#include "shell/app.hpp"
#include "shell/lumora_identity.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace shell::selftest {
namespace {

namespace fs = std::filesystem;

CheckResult passes() { return {}; }
template <int N>
CheckResult fails() {
    return std::unexpected("failure number " + std::to_string(N));
}

constexpr SelfTestCheck kAllPass[] = {
    {"one", passes}, {"two", passes}, {"three", passes}, {"four", passes},
    {"five", passes}, {"six", passes}, {"seven", passes},
};
constexpr SelfTestCheck kAllFail[] = {
    {"one", fails<1>}, {"two", fails<2>}, {"three", fails<3>}, {"four", fails<4>},
    {"five", fails<5>}, {"six", fails<6>}, {"seven", fails<7>},
};
constexpr SelfTestCheck kMixed[] = {{"first", fails<1>}, {"second", passes}};

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string read_stream(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

Outcome run(std::span<const SelfTestCheck> checks, const std::optional<fs::path>& report) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = run_checks(checks, report, out, err);
    return {status, read_stream(out), read_stream(err)};
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SelfTestRunner : public ::testing::Test {
  protected:
    void SetUp() override {
        set_app(lumora_identity());
        std::string pattern = (fs::temp_directory_path() / "runner-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(SelfTestRunner, ReportsEveryCheckInOrderWithItsMessageAndStatus) {
    // Fake checks take well under a millisecond, so every time shows 0.
    const struct {
        std::span<const SelfTestCheck> checks;
        std::string body;
        int status;
    } rows[] = {
        {kAllPass,
         "PASS  one (0 ms)\nPASS  two (0 ms)\nPASS  three (0 ms)\nPASS  four (0 ms)\n"
         "PASS  five (0 ms)\nPASS  six (0 ms)\nPASS  seven (0 ms)\n7 of 7 checks passed\n",
         0},
        {kAllFail,
         "FAIL  one (0 ms): failure number 1\nFAIL  two (0 ms): failure number 2\n"
         "FAIL  three (0 ms): failure number 3\nFAIL  four (0 ms): failure number 4\n"
         "FAIL  five (0 ms): failure number 5\nFAIL  six (0 ms): failure number 6\n"
         "FAIL  seven (0 ms): failure number 7\n0 of 7 checks passed\n",
         1},
        {kMixed, "FAIL  first (0 ms): failure number 1\nPASS  second (0 ms)\n1 of 2 checks passed\n",
         1},
    };
    for (const auto& row : rows) {
        const fs::path report = folder_ / "report.txt";
        const Outcome result = run(row.checks, report);
        EXPECT_EQ(result.out, "Lumora 1.2.1 self-test on linux x86_64\n" + row.body);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(read_file(report), result.out);
    }
}

TEST_F(SelfTestRunner, WithoutAReportPathOnlyStandardOutputGetsTheReport) {
    const Outcome result = run(kAllPass, std::nullopt);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.ends_with("7 of 7 checks passed\n"));
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(SelfTestRunner, AReportThatCannotBeWrittenIsStillPrintedAndFailsTheRun) {
    const fs::path report = folder_ / "missing" / "report.txt";
    const Outcome result = run(kAllPass, report);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.out.ends_with("7 of 7 checks passed\n"));
    EXPECT_EQ(result.err, "the report could not be written to " + report.string() +
                              ": No such file or directory\n");
}

TEST_F(SelfTestRunner, ALongerOldReportIsCutToTheNewLength) {
    const fs::path report = folder_ / "report.txt";
    std::ofstream(report) << std::string(10000, 'x');
    const Outcome result = run(kMixed, report);
    EXPECT_EQ(read_file(report), result.out);
}

TEST_F(SelfTestRunner, ANewReportFileTakesItsModeFromTheCreationMask) {
    const fs::path report = folder_ / "report.txt";
    const mode_t old_mask = ::umask(0027);
    run(kAllPass, report);
    ::umask(old_mask);
    EXPECT_EQ(fs::status(report).permissions(), fs::perms(0640));
}

TEST(SelfTestTable, HoldsTheSevenChecksInOrder) {
    std::vector<std::string_view> names;
    for (const SelfTestCheck& check : self_test_checks()) names.push_back(check.name);
    EXPECT_EQ(names, (std::vector<std::string_view>{
                         "Cut and ripple delete", "Insert, overwrite, lift and extract",
                         "Double speed", "Colour matte and cross dissolve", "Blur",
                         "Frame as PNG, save and open, SRT and FCPXML",
                         "Export a second of video"}));
}

}  // namespace
}  // namespace shell::selftest
