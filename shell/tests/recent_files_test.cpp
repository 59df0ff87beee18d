/*
 * Tests the list of recent files, its JSON file, and the reading of the saved window state. Adding
 * a path settles its spelling, removes an older entry for the same file, puts the new one in front
 * and cuts the list to a limit. The file tests write to a scratch directory and read the result
 * back, and the tables list which texts the two readers take or refuse.
 */
#include "shell/recent_files.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Python's realpath serves as an outside reference for the canonical form. sys.stdout.write adds
// no newline, so the output can be compared as it is.
std::string python_realpath(const fs::path& path) {
    auto run = base::test::run_command(
        fmt::format("{} -c 'import os,sys; sys.stdout.write(os.path.realpath(sys.argv[1]))' '{}'",
                    LUMORA_PYTHON, path.string()));
    EXPECT_EQ(run.status, 0);
    return run.output;
}

TEST(RecentFiles, CanonicalFormsMatchRealpath) {
    base::test::ScratchDir dir;
    fs::create_directories(dir / "real/sub");
    base::test::write_file(dir / "real/film.lum", "x");
    fs::create_directory_symlink(dir / "real", dir / "link");
    // The spellings reach film.lum through the link, through a ".." step and through both, so
    // links as well as dots must be resolved for them to agree.
    const fs::path spellings[] = {
        dir / "link/film.lum",
        dir / "real/sub/../film.lum",
        dir / "link/./sub/../film.lum",
    };
    for (const auto& spelling : spellings) {
        RecentFiles recent;
        recent.add(spelling, 10);
        ASSERT_EQ(recent.paths.size(), 1u);
        EXPECT_EQ(recent.paths[0].string(), python_realpath(spelling)) << spelling;
    }
    // All three spellings name one file: one entry.
    RecentFiles recent;
    for (const auto& spelling : spellings) recent.add(spelling, 10);
    EXPECT_EQ(recent.paths.size(), 1u);
}

TEST(RecentFiles, AddRules) {
    RecentFiles recent;
    // A path that does not exist cannot be resolved, yet the next add still replaces it with the
    // newer spelling. The two are unequal as fs::path values because of the trailing slash, so the
    // list has to match them more loosely than by ==.
    recent.add("/nowhere/a//b/", 10);
    EXPECT_EQ(recent.paths, std::vector<fs::path>{"/nowhere/a//b/"});  // missing: kept as given
    recent.add("/nowhere/a/b", 10);
    EXPECT_EQ(recent.paths, std::vector<fs::path>{"/nowhere/a/b"});
    recent.add("/nowhere/c", 10);
    // Adding a known path again moves it to the front instead of repeating it.
    recent.add("/nowhere/a/b", 10);
    EXPECT_EQ(recent.paths, (std::vector<fs::path>{"/nowhere/a/b", "/nowhere/c"}));

    // Thirty paths are added per row. A limit of 50 still keeps 20, the list's own ceiling, and 0
    // keeps none; otherwise the newest, number 29, comes first.
    const struct {
        std::size_t limit;
        std::size_t kept;
    } limits[] = {{0, 0}, {5, 5}, {50, 20}};
    for (const auto& row : limits) {
        RecentFiles list;
        for (int i = 0; i < 30; ++i) list.add(fmt::format("/nowhere/{}", i), row.limit);
        EXPECT_EQ(list.paths.size(), row.kept) << row.limit;
        if (row.kept > 0) {
            EXPECT_EQ(list.paths.front(), "/nowhere/29");
        }
    }
}

TEST(RecentFiles, FileTextAndWrite) {
    base::test::ScratchDir dir;
    RecentFiles recent;
    EXPECT_EQ(recent_files_text(recent), "{\n  \"paths\": []\n}");
    ASSERT_TRUE(write_recent_files(recent, dir.path()));
    EXPECT_EQ(base::test::read_file(dir / "recent.json"), "{\n  \"paths\": []\n}");

    // A name that is not UTF-8 stays in memory, is left out of the file, and the next write works.
    recent.add("/nowhere/b\xff.lum", 10);
    recent.add("/nowhere/\"quoted\".lum", 10);
    ASSERT_TRUE(write_recent_files(recent, dir.path()));
    EXPECT_EQ(recent.paths.size(), 2u);
    EXPECT_EQ(base::test::read_file(dir / "recent.json"),
              "{\n  \"paths\": [\n    \"/nowhere/\\\"quoted\\\".lum\"\n  ]\n}");
    recent.add("/nowhere/c.lum", 10);
    ASSERT_TRUE(write_recent_files(recent, dir.path()));
    auto read = read_recent_files_text(base::test::read_file(dir / "recent.json"));
    ASSERT_TRUE(read);
    // Newest first, with the non-UTF-8 name still left out although it remains in the list in
    // memory.
    EXPECT_EQ(*read, (std::vector<std::string>{"/nowhere/c.lum", "/nowhere/\"quoted\".lum"}));
    // After three writes, no temporary file may remain beside recent.json.
    EXPECT_TRUE(base::test::temp_leftovers(dir.path()).empty());
}

TEST(RecentFiles, ReadingRules) {
    // The object may stand alone or as the sole element of an array; two elements are refused.
    // Unknown keys are ignored, but "paths" must appear exactly once and hold nothing but strings,
    // so one number among them fails the whole text.
    const struct {
        std::string_view text;
        std::optional<std::vector<std::string>> paths;
    } rows[] = {
        {R"({"paths": ["/a", "/b"], "other": 1})", std::vector<std::string>{"/a", "/b"}},
        {R"([{"paths": ["/a"]}])", std::vector<std::string>{"/a"}},
        {R"([{"paths": ["/a"]}, {"paths": []}])", std::nullopt},
        {R"({"paths": ["/a", 1]})", std::nullopt},
        {R"({"paths": "/a"})", std::nullopt},
        {R"({"paths": [], "paths": []})", std::nullopt},
        {R"({})", std::nullopt},
        {R"("/a")", std::nullopt},
        {R"({"paths": []} x)", std::nullopt},
    };
    for (const auto& row : rows) {
        auto read = read_recent_files_text(row.text);
        if (!row.paths) {
            EXPECT_FALSE(read) << row.text;
            continue;
        }
        // ASSERT leaves the test on failure, which keeps the next line from reading a value that
        // is not there.
        ASSERT_TRUE(read) << row.text;
        EXPECT_EQ(*read, *row.paths);
    }
}

TEST(WindowStateFile, ReadingRules) {
    const WindowState wide{-10, 20, 600, 440, true};
    // The smallest size taken is 600 by 440: 599 or 439 is refused, and so is a height of 20001.
    // Negative positions are fine, and 20.0 reads as 20, but 1e300 is refused. The array form
    // gives the same five values in order, and four or six are an error, as is an object without
    // "maximized" or with "x" twice.
    const struct {
        std::string_view text;
        std::optional<WindowState> state;
    } rows[] = {
        {R"({"x": -10, "y": 20.0, "width": 600, "height": 440, "maximized": true, "z": 1})", wide},
        {R"([-10, 20, 600, 440, true])", wide},
        {R"({"x": 0, "y": 0, "width": 599, "height": 440, "maximized": false})", std::nullopt},
        {R"({"x": 0, "y": 0, "width": 800, "height": 20001, "maximized": false})", std::nullopt},
        {R"({"x": 0, "y": 0, "width": 800, "height": 439, "maximized": false})", std::nullopt},
        {R"({"x": "0", "y": 0, "width": 800, "height": 600, "maximized": false})", std::nullopt},
        {R"({"x": 0, "y": 0, "width": 800, "height": 600})", std::nullopt},
        {R"({"x": 0, "x": 0, "y": 0, "width": 800, "height": 600, "maximized": false})",
         std::nullopt},
        {R"({"x": 1e300, "y": 0, "width": 800, "height": 600, "maximized": false})", std::nullopt},
        {R"([0, 0, 800, 600])", std::nullopt},
        {R"([0, 0, 800, 600, false, 1])", std::nullopt},
        {R"("window")", std::nullopt},
    };
    for (const auto& row : rows) {
        auto read = read_window_state_text(row.text);
        if (!row.state) {
            EXPECT_FALSE(read) << row.text;
            continue;
        }
        ASSERT_TRUE(read) << row.text << ": " << read.error();
        EXPECT_EQ(*read, *row.state);
    }
}

}  // namespace
}  // namespace shell
