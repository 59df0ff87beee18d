/*
 * Checks where the demo project lives and that preparing it builds it, keeps it or replaces it as
 * needed. The folder depends on the data folder and on the interface language, which is global, so
 * the tests that switch to German set English again. The build tests run both steps through
 * prepare in scratch folders.
 */
#include "vantor_app/editor/documents/demo_folder.hpp"

#include <gtest/gtest.h>

#include "base/testing/scratch_dir.hpp"
#include "document/container/project_jobs.hpp"
#include "document/container/project_read.hpp"
#include "shell/selftest/demo_project.hpp"
#include "ui/i18n/language.hpp"

namespace vantor_app::editor {
namespace {

namespace fs = std::filesystem;

// Chains finding the folder and building the project, and passes on an error from the first, so
// callers check one result.
std::expected<fs::path, std::string> prepare(const fs::path& data) {
    const auto folder = demo_folder(data);
    if (!folder) return std::unexpected(folder.error());
    return document::container::prepare_demo_project_job(*folder,
                                                         shell::selftest::build_demo_project);
}

TEST(DemoFolder, LivesInTheDataFolderUnderItsTitle) {
    EXPECT_EQ(demo_folder(fs::path("/data/app")), fs::path("/data/app/Demo/Aurora Trip"));
    ui::set_ui_language(ui::UiLanguage::de);
    EXPECT_EQ(demo_folder(fs::path("/data/app")), fs::path("/data/app/Demo/Polarlichtreise"));
    ui::set_ui_language(ui::UiLanguage::en);
}

TEST(DemoFolder, WithoutADataFolderItIsInAPrivateFolderOfThisRun) {
    const auto first = demo_folder(std::nullopt);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(first->filename(), "Aurora Trip");
    // The path ends in Demo and the title, so two steps up is the private folder.
    const fs::path own = first->parent_path().parent_path();
    EXPECT_NE(own, fs::temp_directory_path());
    EXPECT_EQ(own.parent_path(), fs::temp_directory_path());
    // Mode 0700 gives access to the owner alone.
    EXPECT_EQ(base::test::mode_of(own), 0700u);
    // Demo and the title are still just names at this point. As the folder is empty, the plain
    // remove at the end is enough to delete it.
    EXPECT_TRUE(fs::is_empty(own));
    // The same folder for the rest of the run.
    EXPECT_EQ(demo_folder(std::nullopt), first);
    fs::remove(own);
}

TEST(DemoProject, IsBuiltOnceKeptAfterwardsAndRebuiltWhenDamaged) {
    base::test::ScratchDir data;
    const auto built = prepare(data.path());
    ASSERT_TRUE(built) << built.error();
    EXPECT_EQ(*built, data / "Demo" / "Aurora Trip" / "Aurora Trip.vproj");
    ASSERT_TRUE(document::container::read_project_file(*built));
    // The same write time after the second call shows that the file was not written again.
    const auto written = fs::last_write_time(*built);

    const auto again = prepare(data.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *built);
    EXPECT_EQ(fs::last_write_time(*built), written);

    // The file is still there but is no project any more, so its presence alone must not be enough
    // to keep it.
    base::test::write_file(*built, "not a project");
    const auto rebuilt = prepare(data.path());
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(document::container::read_project_file(*rebuilt));
}

TEST(DemoProject, EachLanguageHasItsOwnCopy) {
    base::test::ScratchDir data;
    ui::set_ui_language(ui::UiLanguage::de);
    const auto built = prepare(data.path());
    // English is set before the assertion, which could leave the test early.
    ui::set_ui_language(ui::UiLanguage::en);
    ASSERT_TRUE(built) << built.error();
    EXPECT_EQ(*built, data / "Demo" / "Polarlichtreise" / "Polarlichtreise.vproj");
    EXPECT_TRUE(fs::is_regular_file(*built));
}

}  // namespace
}  // namespace vantor_app::editor
