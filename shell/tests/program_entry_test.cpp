/*
 * Tests how the launch arguments are turned into a program mode and a list of files to open. Both
 * functions under test take the whole argument list and skip its first entry, the program path.
 * The file tests build real files, links and folders in a scratch directory, because the answer
 * depends on what exists on disk.
 */
#include "shell/program_entry.hpp"

#include <gtest/gtest.h>

#include "child_process.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

TEST(ChooseMode, Rows) {
    using M = ProgramMode;
    // These bytes are not valid UTF-8 and must come through unchanged as a report path. In the
    // rows, --mcp counts just as the first argument after the program path, while --selftest
    // counts further along too. The argument after the first --selftest is its value, even when it
    // is "--mcp"; an empty one gives no value.
    const std::string not_utf8 = "\xff\xfe";
    const struct {
        std::vector<std::string> args;
        ModeChoice choice;
    } rows[] = {
        {{"lumora"}, {M::Windowed, std::nullopt}},
        {{"lumora", "--mcp"}, {M::Mcp, std::nullopt}},
        {{"lumora", "--mcp", "--selftest"}, {M::Mcp, std::nullopt}},
        {{"lumora", "x", "--mcp"}, {M::Windowed, std::nullopt}},
        {{"lumora", "--MCP"}, {M::Windowed, std::nullopt}},
        {{"lumora", "--mcp "}, {M::Windowed, std::nullopt}},
        {{"lumora", "--selftest"}, {M::SelfTest, std::nullopt}},
        {{"lumora", "--selftest", ""}, {M::SelfTest, std::nullopt}},
        {{"lumora", "--selftest", "--mcp"}, {M::SelfTest, "--mcp"}},
        {{"lumora", "a.vproj", "--selftest", "report.txt", "--selftest", "other"},
         {M::SelfTest, "report.txt"}},
        {{"lumora", not_utf8, "--selftest", not_utf8}, {M::SelfTest, not_utf8}},
        {{"lumora", not_utf8}, {M::Windowed, std::nullopt}},
        {{"--selftest"}, {M::Windowed, std::nullopt}},  // the program path never counts
    };
    for (const auto& row : rows) {
        EXPECT_EQ(choose_mode(row.args), row.choice) << ::testing::PrintToString(row.args);
    }
}

TEST(ExistingFileArgs, KeepsRegularFilesInOrderWithDuplicates) {
    base::test::ScratchDir scratch;
    const fs::path file = scratch.path() / "a.vproj";
    const fs::path other = scratch.path() / "b.mov";
    base::test::write_file(file, "x");
    base::test::write_file(other, "y");
    fs::create_symlink(file, scratch.path() / "link");
    fs::create_symlink(scratch.path() / "gone", scratch.path() / "dangling");
    fs::create_directory(scratch.path() / "folder");
    // The link is kept under its own name rather than its target's, while the dangling link, the
    // folder and the missing path drop out. Repeats stay, so file opens and closes the expected
    // list.
    const std::vector<std::string> args = {file.string(),
                                           file.string(),
                                           "--demo",
                                           (scratch.path() / "missing").string(),
                                           (scratch.path() / "folder").string(),
                                           (scratch.path() / "link").string(),
                                           (scratch.path() / "dangling").string(),
                                           other.string(),
                                           file.string() + std::string(1, '\0') + "x",
                                           file.string()};
    // The first argument is the program path, even when it names a file; a NUL would make the
    // checked path another than the one handed on.
    const std::vector<fs::path> expected = {file, scratch.path() / "link", other, file};
    EXPECT_EQ(existing_file_args(args), expected);
    EXPECT_TRUE(existing_file_args(std::vector<std::string>{"lumora"}).empty());
}

// A relative path means the working folder of the launch that named it.
TEST(ExistingFileArgs, RelativePathsBecomeAbsolute) {
    base::test::ScratchDir scratch;
    base::test::write_file(scratch.path() / "rel.mov", "x");
    fs::create_directory(scratch.path() / "sub");
    base::test::write_file(scratch.path() / "sub" / "in.vproj", "y");
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back before any check runs and
    // before the scratch directory goes away.
    fs::current_path(scratch.path() / "sub");
    const std::vector<std::string> args = {"lumora", "../rel.mov", "in.vproj", "./in.vproj",
                                           "missing.mov"};
    const auto files = existing_file_args(args);
    fs::current_path(before);
    const fs::path sub = scratch.path() / "sub";
    // Paths are joined to the working folder but not tidied: "in.vproj" and "./in.vproj" name one
    // file yet stay two entries, since path comparison goes element by element.
    EXPECT_EQ(files,
              (std::vector<fs::path>{sub / "../rel.mov", sub / "in.vproj", sub / "./in.vproj"}));
    for (const fs::path& file : files) EXPECT_TRUE(file.is_absolute()) << file;
}

}  // namespace
}  // namespace shell
