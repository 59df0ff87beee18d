/*
 * Checks the store of learned guide ids: how learned.json is loaded, what learn and contains
 * answer, and what a save leaves on disk. Tests with prepared content put it in a scratch data
 * folder before they create LearnedGuides, then compare the saved file with the text Python makes
 * from the same ids. The later tests cover damaged, unreadable and unwritable files and a user
 * without a data folder, where ids must still be kept in memory.
 */
#include "shell/learn/learned_guides.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"
#include "shell/app.hpp"
#include "shell/data_folder.hpp"
#include "shell/lumora_identity.hpp"
#include "start_harness.hpp"

namespace shell::learn {
namespace {

namespace fs = std::filesystem;
using home::testing::ScratchHome;

// Binary mode keeps the bytes exactly as stored, which the comparisons with the expected JSON text
// need.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Python's json.dumps of the ids sorted by their bytes, two-space indent, no ASCII escapes.
std::string oracle_text(const LearnedSet& ids) {
    base::test::ScratchDir dir;
    std::string input;
    for (const std::string& id : ids) {
        static constexpr char kDigits[] = "0123456789abcdef";
        // The ids travel as hex, one to a line, so an id that holds a line feed still stays on one
        // line. The byte has to be unsigned: é is c3 a9, and a negative char would index before
        // the digits.
        for (unsigned char c : id) {
            input += kDigits[c >> 4];
            input += kDigits[c & 15];
        }
        input += '\n';
    }
    base::test::write_file(dir / "ids", input);
    const auto run =
        base::test::run_command(std::string(LUMORA_PYTHON) + " '" + LUMORA_TEST_DATA +
                                "/learned_oracle.py' < '" + (dir / "ids").string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

class LearnProgress : public ::testing::Test {
  protected:
    void SetUp() override {
        set_app(lumora_identity());
        // The folder has to exist before write() can place a file in it, and that happens before
        // the store has run.
        fs::create_directories(folder());
    }
    fs::path folder() const { return home_.path() / "data" / "com.corvale.vantor"; }
    fs::path file() const { return folder() / "learned.json"; }
    void write(std::string_view text) { base::test::write_file(file(), text); }
    // The file equals Python's text for the set, and reads back as the set.
    void expect_saved(const LearnedSet& ids) {
        const std::string text = read_text(file());
        EXPECT_EQ(text, oracle_text(ids));
        EXPECT_EQ(parse_learned_guides(text), ids);
    }

    // A new fixture object is made for each test, so no test sees the learned.json of another.
    ScratchHome home_;
};

TEST_F(LearnProgress, AnEmptyListLoadsEmptyAndTheFirstGuideIsSavedAlone) {
    write("[]");
    LearnedGuides learned;
    EXPECT_TRUE(learned.ids().empty());
    EXPECT_TRUE(learned.learn("start"));
    EXPECT_EQ(read_text(file()), "[\n  \"start\"\n]");
    expect_saved({"start"});
}

TEST_F(LearnProgress, RepeatsCollapseAndSavesAreSortedByBytes) {
    write(R"(["b", "a", "a"])");
    LearnedGuides learned;
    EXPECT_EQ(learned.ids(), (LearnedSet{"a", "b"}));
    EXPECT_TRUE(learned.learn("c"));
    EXPECT_EQ(read_text(file()), "[\n  \"a\",\n  \"b\",\n  \"c\"\n]");
    // Bytes, not characters or case: "B" before "a", "é" after "z", a prefix first.
    for (const std::string id : {"z", "é", "B", "ab", "a\x7f"}) learned.learn(id);
    // With the ids from above the byte order is B, a, ab, a\x7f, b, c, z, é.
    expect_saved(learned.ids());
}

TEST_F(LearnProgress, EscapedIdsReadBack) {
    LearnedGuides learned;
    for (const std::string& id :
         {std::string("say \"hi\""), std::string("back\\slash"), std::string("a\tb"),
          std::string("one\x01"), std::string("\b\f\n\r"), std::string("a/b"), std::string("ü")})
        learned.learn(id);
    expect_saved(learned.ids());
    // The file must hold the six characters of the escape, not the raw control byte, which JSON
    // does not allow inside a string.
    EXPECT_NE(read_text(file()).find("\\u0001"), std::string::npos);
}

TEST_F(LearnProgress, WhiteSpaceAndEscapesAreRead) {
    struct Row {
        std::string_view text;
        LearnedSet ids;
    };
    for (const Row& row : {
             Row{" \r\n\t[ \"a\" ,\n\t\"b\"\r\n]\n ", {"a", "b"}},
             Row{R"(["\u00e9"])", {"é"}},
             Row{R"(["\ud83d\ude00"])", {"😀"}},
             Row{R"(["\"\\\/\b\f\n\r\t"])", {"\"\\/\b\f\n\r\t"}},
         })
        EXPECT_EQ(parse_learned_guides(row.text), row.ids) << row.text;
}

TEST_F(LearnProgress, ADamagedFileLoadsEmptyIsLoggedOnceAndKeptAside) {
    // In order: an entry that is no string, a trailing comma, text after the list, a byte order
    // mark, a byte that is not UTF-8, a raw tab inside a string, half a surrogate pair, an object
    // and a bare string. One bad entry discards the whole list, so the "a" beside it is not kept
    // either.
    for (const std::string_view text :
         {std::string_view("[\"a\", 1]"), std::string_view("[\"a\",]"),
          std::string_view("[\"a\"] x"), std::string_view("\xEF\xBB\xBF[\"a\"]"),
          std::string_view("[\"\xff\"]"), std::string_view("[\"a\tb\"]"),
          std::string_view("[\"\\ud800\"]"), std::string_view("{\"a\": 1}"),
          std::string_view("\"a\"")}) {
        // Without this, the copy kept by the previous row could still be there.
        fs::remove(folder() / "learned.json.damaged");
        write(text);
        base::test::LogCapture log;
        LearnedGuides learned;
        EXPECT_TRUE(learned.ids().empty()) << text;
        EXPECT_TRUE(learned.learn("start"));
        EXPECT_TRUE(learned.learn("play"));
        const auto records = log.records();
        // Two saves follow the load, yet the one record is the load's: neither learn call may warn
        // again.
        ASSERT_EQ(records.size(), 1u) << text;
        EXPECT_EQ(records[0].level, spdlog::level::warn);
        EXPECT_EQ(records[0].target, "shell::learn");
        EXPECT_EQ(records[0].text, "learned.json could not be read, progress starts empty");
        EXPECT_EQ(read_text(folder() / "learned.json.damaged"), text);
        expect_saved({"start", "play"});
    }
}

TEST_F(LearnProgress, AKnownGuideWritesNothing) {
    LearnedGuides learned;
    learned.learn("start");
    struct stat before {};
    ASSERT_EQ(::stat(file().c_str(), &before), 0);
    EXPECT_FALSE(learned.learn("start"));
    struct stat after {};
    ASSERT_EQ(::stat(file().c_str(), &after), 0);
    // A save that swaps in a new file changes the inode, and one that writes in place changes the
    // time, so both are compared.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(LearnProgress, TheFileIsReadOnlyOnce) {
    write(R"(["a"])");
    LearnedGuides learned;
    // This question makes sure the list is loaded before the file changes underneath it.
    EXPECT_TRUE(learned.contains("a"));
    write(R"(["x", "y"])");
    EXPECT_FALSE(learned.contains("x"));
    learned.learn("b");
    // The save comes from memory alone: x and y, written from outside, are replaced and do not get
    // merged in.
    expect_saved({"a", "b"});
}

TEST_F(LearnProgress, AnUnwritableFolderWarnsOnEverySaveAndKeepsTheIds) {
    fs::remove_all(folder());
    // A plain file in the folder's place makes saving fail even for root, whom permission bits
    // would not stop.
    base::test::write_file(folder(), "a file, not a folder");
    base::test::LogCapture log;
    LearnedGuides learned;
    EXPECT_TRUE(learned.learn("start"));
    EXPECT_TRUE(learned.learn("play"));
    EXPECT_FALSE(learned.learn("start"));
    EXPECT_TRUE(learned.contains("start"));
    const auto records = log.records();
    // Two new ids mean two failed saves and two warnings. The repeated "start" is already known,
    // so it tries no save, and the failed load adds no record.
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record.level, spdlog::level::warn);
        EXPECT_EQ(record.target, "shell::learn");
        EXPECT_TRUE(record.text.starts_with("learned guides: ")) << record.text;
        EXPECT_GT(record.text.size(), std::string_view("learned guides: ").size());
    }
}

TEST_F(LearnProgress, AnUnreadableFileIsNeitherLoggedNorMoved) {
    // Opening or reading this path as a file fails, which says nothing about damaged content, so
    // nothing is moved aside.
    fs::create_directories(file());  // a folder where the file should be
    base::test::LogCapture log;
    LearnedGuides learned;
    EXPECT_TRUE(learned.ids().empty());
    EXPECT_TRUE(log.records().empty());
    EXPECT_FALSE(fs::exists(folder() / "learned.json.damaged"));
}

// With no home anywhere (no HOME, no XDG_DATA_HOME, a user the user database does not know)
// there is no data folder: a guide still counts as read and nothing is written or logged. The
// test runs itself again as such a user in an empty folder, which only root can arrange.
TEST(LearnProgressWithoutAHome, NothingIsWrittenOrLogged) {
    // The variable marks the inner run. It is tested before the root check, because the inner run
    // is not root and would otherwise skip itself.
    if (std::getenv("LUMORA_LEARN_NO_HOME")) {
        set_app(lumora_identity());
        base::test::LogCapture log;
        LearnedGuides learned;
        ASSERT_FALSE(data_folder());
        EXPECT_TRUE(learned.learn("start"));
        EXPECT_TRUE(learned.contains("start"));
        EXPECT_FALSE(learned.learn("start"));
        EXPECT_TRUE(log.records().empty());
        return;
    }
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a user without a home";
    base::test::ScratchDir dir;
    // The other user must be able to enter and write here, otherwise the empty folder at the end
    // would prove nothing.
    fs::permissions(dir.path(), fs::perms::all);
    // env -i drops HOME and XDG_DATA_HOME. The program's path is resolved here, because
    // /proc/self/exe inside the command would name another process.
    const auto run = base::test::run_command(
        "cd '" + dir.path().string() +
        "' && setpriv --reuid=54321 --regid=54321 --clear-groups env -i LUMORA_LEARN_NO_HOME=1 '" +
        fs::read_symlink("/proc/self/exe").string() +
        "' --gtest_filter=LearnProgressWithoutAHome.NothingIsWrittenOrLogged 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    // The exit status alone is not enough: it is also 0 when the inner test is skipped or the
    // filter matches nothing.
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace shell::learn
