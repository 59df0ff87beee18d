/*
 * Writes settings files into a scratch folder, loads them and checks both the result and what was
 * logged. The preferences, the recent list and the window state stand on their own: damaged
 * preferences fall back to the defaults while the other two files are still used. Loading can also
 * change the folder, since a damaged preferences file is moved aside.
 */
#include "shell/startup_settings.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/testing/log_capture.hpp"
#include "base/testing/scratch_dir.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

// An empty folder, no folder and a folder that does not exist yet all count as a first run:
// defaults, and not a word in the log.
TEST(StartupSettings, FirstRunAndNoFolder) {
    base::test::ScratchDir dir;
    for (const auto& folder : {std::optional<fs::path>(dir.path()), std::optional<fs::path>(),
                               std::optional<fs::path>(dir / "not-yet")}) {
        base::test::LogCapture log;
        const StartupSettings settings = load_startup_settings(folder);
        EXPECT_TRUE(settings.recent.paths.empty());
        EXPECT_EQ(settings.preferences, Preferences{});
        EXPECT_FALSE(settings.window);
        EXPECT_TRUE(log.records().empty());
    }
    const Preferences defaults;
    EXPECT_EQ(defaults.appearance, ui::Appearance::System);
    EXPECT_FALSE(defaults.language);
    EXPECT_EQ(defaults.recent_limit, 10u);
    EXPECT_TRUE(defaults.check_updates && defaults.show_guides && defaults.snap &&
                defaults.linked && defaults.ripple_speed);
    EXPECT_EQ(defaults.transition_seconds, 1.0);
}

TEST(StartupSettings, DamagedPreferencesBesideValidFiles) {
    base::test::ScratchDir dir;
    base::test::write_file(dir / "film.lum", "x");
    const std::string damaged = "{\"snap\": true, \"snap\": false}";
    base::test::write_file(dir / "preferences.json", damaged);
    // The first and third entries name the same file; the third is resolved and dropped as a
    // repeat. /nowhere/b does not exist and still stays in the list as written.
    base::test::write_file(
        dir / "recent.json",
        fmt::format(R"({{"paths": ["{0}/film.lum", "/nowhere/b", "{0}/./film.lum"]}})",
                    dir.path().string()));
    base::test::write_file(dir / "window.json",
                           R"({"x": 5, "y": 6, "width": 1200, "height": 800, "maximized": false})");
    base::test::LogCapture log;
    const StartupSettings settings = load_startup_settings(dir.path());
    EXPECT_EQ(settings.preferences, Preferences{});
    EXPECT_EQ(settings.recent.paths,
              (std::vector<fs::path>{fs::canonical(dir / "film.lum"), "/nowhere/b"}));
    ASSERT_TRUE(settings.window);
    EXPECT_EQ(*settings.window, (WindowState{5, 6, 1200, 800, false}));
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].target, "shell::preferences");
    EXPECT_TRUE(records[0].text.starts_with(
        "preferences.json could not be read, the defaults are used: duplicate field `snap`"))
        << records[0].text;
    // The damaged file is renamed with its text intact, so nothing the user wrote is lost and the
    // next load finds no preferences.json to complain about.
    EXPECT_FALSE(fs::exists(dir / "preferences.json"));
    EXPECT_EQ(base::test::read_file(dir / "preferences.json.damaged"), damaged);
}

// Loading caps the list at 20 whatever recent_limit says, and the limit is applied by add: 25
// entries load as 20, then adding one with a limit of 5 leaves the new one and the first four.
TEST(StartupSettings, RecentListKeepsTwentyWhateverTheLimit) {
    base::test::ScratchDir dir;
    std::string paths;
    for (int i = 0; i < 25; ++i) paths += fmt::format("{}\"/nowhere/{}\"", i ? ", " : "", i);
    base::test::write_file(dir / "recent.json", fmt::format(R"({{"paths": [{}]}})", paths));
    base::test::write_file(dir / "preferences.json", R"({"recent_limit": 5})");
    StartupSettings settings = load_startup_settings(dir.path());
    ASSERT_EQ(settings.recent.paths.size(), 20u);
    EXPECT_EQ(settings.recent.paths.front(), "/nowhere/0");
    EXPECT_EQ(settings.preferences.recent_limit, 5u);
    settings.recent.add("/nowhere/new", settings.preferences.recent_limit);
    EXPECT_EQ(settings.recent.paths,
              (std::vector<fs::path>{"/nowhere/new", "/nowhere/0", "/nowhere/1", "/nowhere/2",
                                     "/nowhere/3"}));
    EXPECT_TRUE(fs::exists(dir / "preferences.json"));
}

}  // namespace
}  // namespace shell
