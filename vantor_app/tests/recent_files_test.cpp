/*
 * Checks the list of recent files by what lands in recent.json: entries pass through
 * forget_recent_path and store_recent_files, and jq reads the file back, so the expectations do
 * not depend on the program's own reader. The limit is checked apart from that, on a test app.
 */
#include "vantor_app/editor/documents/recent_files.hpp"

#include <gtest/gtest.h>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "platform/ui/test_app.hpp"
#include "shell/preference_updates.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

// The paths of recent.json in `folder`, one a line, as jq reads them.
std::string recent_paths(const fs::path& folder) {
    return base::test::run_command("jq -r '.paths[]' '" + (folder / "recent.json").string() + "'")
        .output;
}

TEST(RecentFilesList, TheLimitComesFromThePreferences) {
    platform::ui::TestApp test;
    // No preferences are installed yet, so this is the limit used without them.
    EXPECT_EQ(recent_files_limit(test.app()), 10u);
    auto preferences = std::make_shared<shell::Preferences>();
    preferences->recent_limit = 3;
    shell::install_preferences(preferences, test.app());
    EXPECT_EQ(recent_files_limit(test.app()), 3u);
}

TEST(RecentFilesList, ForgettingRemovesEveryEqualEntryAndKeepsTheOrder) {
    base::test::ScratchDir data;
    struct Row {
        const char* name;
        std::vector<fs::path> before;
        fs::path forgotten;
        std::string written;
    };
    // Doubled and trailing slashes do not make a path different, so the first row loses both
    // spellings of a.vproj. A ".." is not resolved, so the last row keeps its entry.
    const Row rows[] = {
        {"twice", {"/p/a.vproj", "/p/b.vproj", "/p//a.vproj/"}, "/p/a.vproj", "/p/b.vproj\n"},
        {"absent rewrites the list",
         {"/p/a.vproj", "/p/b.vproj"},
         "/p/c.vproj",
         "/p/a.vproj\n/p/b.vproj\n"},
        {"not made canonical", {"/p/a.vproj"}, "/p/x/../a.vproj", "/p/a.vproj\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the file left by the previous row could hide a store that wrote nothing.
        fs::remove(data / "recent.json");
        shell::RecentFiles recent{row.before};
        forget_recent_path(recent, row.forgotten);
        store_recent_files(recent, data.path());
        EXPECT_EQ(recent_paths(data.path()), row.written);
    }
}

TEST(RecentFilesList, AnEmptyListIsWrittenAndNoDataFolderWritesNothing) {
    base::test::ScratchDir data;
    store_recent_files({}, data.path());
    // Read whole, because recent_paths() gives an empty string for an empty list and would not
    // show its form.
    EXPECT_EQ(base::test::run_command("jq -c . '" + (data / "recent.json").string() + "'").output,
              "{\"paths\":[]}\n");
    store_recent_files({{"/p/a.vproj"}}, std::nullopt);
    // A folder that cannot hold the file is ignored.
    store_recent_files({{"/p/a.vproj"}}, data / "missing" / "folder");
    EXPECT_EQ(recent_paths(data.path()), "");
}

}  // namespace
}  // namespace vantor_app::editor
