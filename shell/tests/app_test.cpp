/*
 * Checks how the application identity is published once per process and how the data and logs
 * folders are derived from it. The identity cannot be replaced after the first set_app, so each
 * body that publishes one runs through in_fresh_process.
 */
#include "shell/app.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "fresh_process.hpp"
#include "shell/data_folder.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

base::AppIdentity identity(std::string_view display_name, std::string_view bundle_id) {
    base::AppIdentity record{};
    record.display_name = display_name;
    record.bundle_id = bundle_id;
    return record;
}

// Both records have static storage: the test below compares addresses, so app_identity() hands
// back the published object itself, which has to outlive every use.
const base::AppIdentity first = identity("Lumora", "org.example.tools.vantor");
const base::AppIdentity second = identity("Other", "b");

// Death tests re-run the binary for the one test, so the child starts with nothing published.
TEST(AppIdentityDeathTest, AskingBeforePublishingStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(app_identity(), "shell::set_app runs before anything asks for the app");
    // The data folder is named after the bundle id, so asking for it needs the identity too.
    EXPECT_DEATH(data_folder(), "shell::set_app runs before anything asks for the app");
}

TEST(AppIdentity, TheFirstPublicationStaysForTheProcess) {
    testing::in_fresh_process([] {
        set_app(first);
        set_app(second);
        EXPECT_EQ(&app_identity(), &first);
        EXPECT_EQ(app_identity().display_name, "Lumora");
    });
}

TEST(AppIdentity, DataAndLogsFoldersFollowTheBundleIdAndCreateNothing) {
    testing::in_fresh_process([] {
        set_app(first);
        const fs::path root = fs::path(::testing::TempDir()) / "shell_data_folder";
        // Clears what an earlier run may have left, or the check that nothing was created could
        // fail.
        fs::remove_all(root);
        ASSERT_EQ(setenv("XDG_DATA_HOME", root.c_str(), 1), 0);

        EXPECT_EQ(data_folder(), root / "org.example.tools.vantor");
        EXPECT_EQ(data_folder(), data_folder());
        EXPECT_EQ(logs_folder(), root / "org.example.tools.vantor" / "logs");
        EXPECT_FALSE(fs::exists(root));

        // XDG_DATA_HOME takes precedence, so it has to go before HOME matters.
        ASSERT_EQ(unsetenv("XDG_DATA_HOME"), 0);
        ASSERT_EQ(setenv("HOME", "", 1), 0);
        // An empty HOME falls back to the user database, which always has root's entry here.
        EXPECT_TRUE(data_folder().has_value());
    });
}

}  // namespace
}  // namespace shell
