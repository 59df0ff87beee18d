/*
 * Checks how a sample is copied into a folder: which name it gets, what a project brings along,
 * how errors read and what stays on disk after a failure. Most tests call write_sample_copy on a
 * scratch folder and then look at the files, while is_sample_copy is checked on paths, including
 * those write_sample_copy has just returned. The last test goes through copy_sample_project with a
 * window, and reads the result from the opened documents or from the toast and the log.
 */
#include "shell/home/sample_copy.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "base/testing/log_capture.hpp"
#include "start_harness.hpp"
#include "ui/theme/toast.hpp"

namespace shell::home::testing {
namespace {

// The lengths matter to the size-limit test: these five bytes exceed its limit of 4, while the
// project's four and the music's three fit. A copy of trip() under that limit therefore fails on a
// movie companion.
constexpr std::uint8_t kMovie[] = {'m', 'o', 'v', 'i', 'e'};
constexpr std::uint8_t kProject[] = {'p', 'r', 'o', 'j'};
constexpr std::uint8_t kMusic[] = {'m', 'p', '3'};

SampleProject coast() {
    SampleProject s;
    s.id = "coast";
    s.title = "Waves on a rocky coast";
    s.file_name = "Coast.mp4";
    s.data = kMovie;
    return s;
}

// Having companions is what makes the copy a folder: the project file, five movies and the music
// give the seven files expected below.
SampleProject trip() {
    SampleProject s;
    s.id = "trip";
    s.title = "A day outdoors";
    s.file_name = "A day outdoors.vproj";
    s.data = kProject;
    for (const char* name :
         {"Coast.mp4", "Waterfall.mp4", "Wildlife.mp4", "Valley.mp4", "Earth.mp4"})
        s.companions.push_back({name, kMovie});
    s.companions.push_back({"Music.mp3", kMusic});
    return s;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order, so the names are sorted to be comparable
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SampleCopy, ASingleFileTakesTheNextFreeName) {
    base::test::ScratchDir dir;
    // Each round leaves its copy in place, so the next one finds that name taken. Numbering starts
    // at 2 and goes before the extension.
    for (const char* expected : {"Coast.mp4", "Coast 2.mp4", "Coast 3.mp4"}) {
        const auto copy = write_sample_copy(coast(), dir.path());
        ASSERT_TRUE(copy) << copy.error();
        EXPECT_EQ(*copy, dir / expected);
        EXPECT_EQ(base::test::read_file(*copy), "movie");
    }
}

TEST(SampleCopy, AProjectBecomesAFolderOfSevenFiles) {
    base::test::ScratchDir dir;
    const auto first = write_sample_copy(trip(), dir.path());
    ASSERT_TRUE(first) << first.error();
    // The returned path is that of the project file inside the new folder, not of the folder
    // itself.
    EXPECT_EQ(*first, dir / "A day outdoors" / "A day outdoors.vproj");
    EXPECT_EQ(
        names_in(dir / "A day outdoors"),
        (std::vector<std::string>{"A day outdoors.vproj", "Coast.mp4", "Earth.mp4", "Music.mp3",
                                  "Valley.mp4", "Waterfall.mp4", "Wildlife.mp4"}));
    EXPECT_EQ(base::test::read_file(dir / "A day outdoors" / "Music.mp3"), "mp3");
    // A file of the folder's name: the copy goes to the next name, the file name stays.
    base::test::ScratchDir other;
    base::test::write_file(other / "A day outdoors", "in the way");
    const auto second = write_sample_copy(trip(), other.path());
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*second, other / "A day outdoors 2" / "A day outdoors.vproj");
}

TEST(SampleCopy, NoFreeNameAfter999) {
    base::test::ScratchDir dir;
    base::test::write_file(dir / "Coast.mp4", "");
    // With the unnumbered file this takes all 999 names: the plain one and the numbers 2 to 999.
    // Empty files are enough, since a name counts as taken whatever the file holds.
    for (int n = 2; n <= 999; ++n)
        base::test::write_file(dir / ("Coast " + std::to_string(n) + ".mp4"), "");
    const auto copy = write_sample_copy(coast(), dir.path());
    ASSERT_FALSE(copy);
    EXPECT_EQ(copy.error(), "no free name for the sample");
}

TEST(SampleCopy, NamesThatAreNotPlain) {
    base::test::ScratchDir dir;
    SampleProject nameless = coast();
    nameless.file_name = "..";
    EXPECT_EQ(write_sample_copy(nameless, dir.path()).error(), "a sample needs a file name");
    SampleProject companion = trip();
    // The third companion is the bad one, so valid names come both before and after it.
    companion.companions[2].name = "";
    EXPECT_EQ(write_sample_copy(companion, dir.path()).error(), "a companion needs a file name");
    // The failed project copy left nothing behind.
    EXPECT_TRUE(names_in(dir.path()).empty());
}

// The names write_sample_copy gives are the ones is_sample_copy knows again, and only those.
TEST(SampleCopy, ACopyIsKnownByItsNameInTheSamplesFolder) {
    const fs::path samples = "/data/samples";
    // The flag picks trip() or coast() as the sample asked about. A number is accepted from 2 to
    // 999 without leading zeros, so "Coast 1", "Coast 02" and "Coast 1000" are refused. For a
    // project the number belongs to the folder alone; the file inside must keep its plain name. A
    // "." step in the path makes no difference.
    const struct {
        bool project;
        fs::path path;
        bool copy;
    } cases[]{
        {false, samples / "Coast.mp4", true},
        {false, samples / "Coast 2.mp4", true},
        {false, samples / "Coast 999.mp4", true},
        {false, "/data/samples/./Coast 3.mp4", true},
        {false, samples / "Coast 1000.mp4", false},
        {false, samples / "Coast 1.mp4", false},
        {false, samples / "Coast 02.mp4", false},
        {false, samples / "Coast x.mp4", false},
        {false, samples / "Coast2.mp4", false},
        {false, samples / "Coast.mov", false},
        {false, "/data/other/Coast.mp4", false},
        {false, samples / "Coast" / "Coast.mp4", false},
        {true, samples / "A day outdoors" / "A day outdoors.vproj", true},
        {true, samples / "A day outdoors 12" / "A day outdoors.vproj", true},
        {true, samples / "A day outdoors 12" / "A day outdoors 12.vproj", false},
        {true, samples / "A day outdoors" / "Other.vproj", false},
        {true, samples / "A day outdoors.vproj", false},
        {true, "/data/A day outdoors/A day outdoors.vproj", false},
        {true, samples / "Holiday" / "A day outdoors.vproj", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_sample_copy(c.project ? trip() : coast(), samples, c.path), c.copy) << c.path;
    base::test::ScratchDir dir;
    for (const SampleProject& sample : {coast(), trip()}) {
        // Three rounds cover the plain name and the numbers 2 and 3, for the single file as well
        // as for the folder.
        for (int n = 0; n < 3; ++n) {
            const auto copy = write_sample_copy(sample, dir.path());
            ASSERT_TRUE(copy) << copy.error();
            EXPECT_TRUE(is_sample_copy(sample, dir.path(), *copy)) << *copy;
        }
    }
}

// Root ignores permission bits, so an unusable folder is made by a file in the way.
TEST(SampleCopy, AnUnusableSamplesFolderFailsAtOnceWithTheSystemsText) {
    base::test::ScratchDir dir;
    base::test::write_file(dir / "samples", "a file");
    for (const SampleProject& sample : {coast(), trip()}) {
        SCOPED_TRACE(sample.id);
        const auto copy = write_sample_copy(sample, dir / "samples");
        ASSERT_FALSE(copy);
        // Only a taken name may lead to the next number. Any other error has to end the search, or
        // the caller would see the message about names in place of the real cause.
        EXPECT_NE(copy.error(), "no free name for the sample");
        EXPECT_NE(copy.error().find("Not a directory"), std::string::npos) << copy.error();
    }
    EXPECT_EQ(base::test::read_file(dir / "samples"), "a file");
}

// Files may grow to 4 bytes while it lives; the signal of a larger write is ignored.
class SmallFileLimit {
  public:
    SmallFileLimit() {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // By default SIGXFSZ ends the process. With the signal ignored, the oversized write fails
        // with EFBIG instead, whose text is the "File too large" looked for below.
        old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        small.rlim_cur = 4;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFileLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        // The handler comes back after the limit, so there is no moment in which a write could
        // meet the small limit with the default action in force.
        std::signal(SIGXFSZ, old_signal_);
    }

  private:
    rlimit old_{};
    void (*old_signal_)(int) = nullptr;
};

TEST(SampleCopy, AFailedCopyLeavesNothingBehind) {
    base::test::ScratchDir dir;
    for (const SampleProject& sample : {coast(), trip()}) {
        SCOPED_TRACE(sample.id);
        // Declared outside the block so the result outlives the limit. The limit holds for the
        // whole process, so it covers just the copy and is lifted before the checks, whose own
        // output may go to a file.
        std::expected<fs::path, std::string> copy;
        {
            SmallFileLimit limit;
            copy = write_sample_copy(sample, dir.path());
        }
        ASSERT_FALSE(copy);
        EXPECT_NE(copy.error().find("File too large"), std::string::npos) << copy.error();
        EXPECT_TRUE(names_in(dir.path()).empty());
    }
}

TEST(SampleCopy, TheWholeFlowLogsShowsAndOpens) {
    {
        // Declared before the harness and the window, so it is destroyed after both of them.
        ScratchHome home;
        StartHarness h;
        auto window = h.open();
        copy_sample_project(coast(), window.window(), h.app());
        ASSERT_EQ(h.doc->opened.size(), 1u);
        const fs::path expected =
            home.path() / "data" / "com.corvale.vantor" / "samples" / "Coast.mp4";
        EXPECT_EQ(h.doc->opened[0], std::vector<fs::path>{expected});
        // The folder that holds the copies is open to its owner only. The mask leaves just the
        // permission bits to compare.
        EXPECT_EQ(base::test::mode_of(expected.parent_path()) & 0777, 0700u);
    }
    {
        ScratchHome home;
        fs::create_directories(home.path() / "data" / "com.corvale.vantor");
        // A plain file where the samples folder belongs makes the copy fail, which leads to the
        // toast and the log record.
        base::test::write_file(home.path() / "data" / "com.corvale.vantor" / "samples", "");
        StartHarness h;
        auto window = h.open();
        // Capturing starts once the window is open, so records from the start-up do not disturb
        // the exact count of one.
        base::test::LogCapture log;
        copy_sample_project(coast(), window.window(), h.app());
        EXPECT_TRUE(h.doc->opened.empty());
        const auto* toast = h.app().try_global<ui::ToastHost>();
        ASSERT_TRUE(toast && toast->current);
        EXPECT_TRUE(toast->current->message.starts_with("The sample could not be copied: "))
            << toast->current->message;
        const auto records = log.records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, spdlog::level::warn);
        EXPECT_EQ(records[0].target, "shell::home::view");
        EXPECT_TRUE(records[0].text.starts_with("sample coast: ")) << records[0].text;
    }
}

}  // namespace
}  // namespace shell::home::testing
