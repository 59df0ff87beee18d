/*
 * Presses keys, clicks nodes and answers file prompts on the start screen, then checks what
 * reached the fakes behind it. Each test builds its own StartHarness, opens a window and reads
 * results from the screen's state, from h.doc, which records opened and forgotten paths, or from
 * h.platform(), which records prompts and revealed files. A change to the fake's data after
 * opening shows once the screen is notified and settled.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>

#include "platform/ui/renderer.hpp"
#include "shell/home/start_screen.hpp"
#include "shell/preference_updates.hpp"
#include "start_harness.hpp"

namespace shell::home::testing {
namespace {

namespace wt = ui::widgets::testing;
using view::StartPage;

bool search_focused(StartHarness& h, pui::TestWindow& window) {
    return window.window().is_focused(h.app().read(h.state().search_input).focus_handle());
}

TEST(StartKeys, TheScreensOwnKeys) {
    struct Row {
        const char* keys;
        const char* query_before;
        bool hint;
        const char* query_after;
        bool search_focus;
        bool hint_after;
    };
    // Blanks alone count as a query that escape clears, and a hint goes away on plain escape too.
    // The shift-escape rows expect the hint and the query "trim" to stay as they were, so a
    // handler for escape must not match with shift held.
    for (const Row row : {
             Row{"ctrl-f", "", false, "", true, false},
             Row{"secondary-k", "", false, "", true, false},
             Row{"ctrl-shift-f", "", false, "", false, false},
             Row{"escape", "  ", false, "", false, false},
             Row{"escape escape", "  ", true, "", false, false},
             Row{"escape", "", true, "", false, false},
             Row{"shift-escape", "", true, "", false, true},
             Row{"shift-escape", "trim", false, "trim", false, false},
         }) {
        SCOPED_TRACE(row.keys);
        StartHarness h;
        h.doc->offer_everything();
        auto window = h.open();
        // Starting on Samples gives the check for Home below its meaning: a search shortcut has to
        // change the page, not just find it already there.
        h.state().page = StartPage::Samples;
        h.search(window, row.query_before);
        if (row.hint) h.app().set_global(GuideHintGlobal{GuideHint{"import", "import-button"}});
        // Focus goes to the screen itself after the query is set, so a focused search field at the
        // end can only come from the keys.
        window.window().focus(h.state().focus_handle);
        ASSERT_TRUE(window.simulate_keystrokes(row.keys));
        h.settle(window);
        EXPECT_EQ(h.app().read(h.state().search_input).text(), row.query_after);
        EXPECT_EQ(search_focused(h, window), row.search_focus);
        if (row.search_focus) {
            EXPECT_EQ(h.state().page, StartPage::Home);
        }
        EXPECT_EQ(guide_hint_target(h.app()).has_value(), row.hint_after);
    }
}

TEST(StartKeys, TheSettingsRowOpensTheSettingsWindow) {
    StartHarness h;
    auto window = h.open();
    wt::click(window, "nav-settings");  // opens Settings: a second window
    const std::size_t windows = h.app().windows().size();
    EXPECT_EQ(windows, 2u);
}

TEST(StartKeys, TheOpenDialog) {
    base::test::ScratchDir dir;
    StartHarness h;
    auto window = h.open();
    window.window().focus(h.state().focus_handle);
    ASSERT_TRUE(window.simulate_keystrokes("ctrl-o"));
    h.settle(window);
    ASSERT_EQ(h.platform().path_panels().size(), 1u);
    const pui::PathPromptOptions& asked = h.platform().path_panels()[0];
    EXPECT_TRUE(asked.files);
    EXPECT_FALSE(asked.directories);
    EXPECT_TRUE(asked.multiple);
    EXPECT_EQ(asked.prompt_label, std::optional<std::string>("Open"));
    // The names are out of alphabetical order, mix projects with a movie, and are not written to
    // disk. The whole list must arrive in one open call in the order chosen: c, a, b.
    const std::vector<fs::path> chosen{dir / "c.vproj", dir / "a.mp4", dir / "b.vproj"};
    ASSERT_TRUE(h.platform().answer_path_panel(pui::PathsAnswer(chosen)));
    h.settle(window);
    ASSERT_EQ(h.doc->opened.size(), 1u);
    EXPECT_EQ(h.doc->opened[0], chosen);

    // The button asks too; a cancelled or empty answer opens nothing.
    wt::click(window, "open-file");
    h.settle(window);
    // A null answer means cancel; the empty list below is an answer with nothing chosen. The count
    // stays at the 1 left by the first answer.
    ASSERT_TRUE(h.platform().answer_path_panel(pui::PathsAnswer(std::nullopt)));
    ASSERT_TRUE(window.simulate_keystrokes("ctrl-o"));
    h.settle(window);
    ASSERT_TRUE(h.platform().answer_path_panel(pui::PathsAnswer(std::vector<fs::path>{})));
    h.settle(window);
    EXPECT_EQ(h.doc->opened.size(), 1u);
}

TEST(StartKeys, AnAnswerAfterTheWindowClosedIsDropped) {
    StartHarness h;
    auto window = h.open();
    window.window().focus(h.state().focus_handle);
    ASSERT_TRUE(window.simulate_keystrokes("ctrl-o"));
    h.settle(window);
    // The prompt is still waiting when its window goes. From here the test drains the harness's
    // own queue, as there is no window left to settle.
    window.window().remove();
    h.widgets.test.run_until_parked();
    ASSERT_FALSE(window.is_open());
    ASSERT_TRUE(
        h.platform().answer_path_panel(pui::PathsAnswer(std::vector<fs::path>{"/tmp/x.vproj"})));
    h.widgets.test.run_until_parked();
    EXPECT_TRUE(h.doc->opened.empty());
}

// The loader is a plain function with no object to keep a count in. The count outlives a single
// test, so the test that uses it sets it to 0 first.
std::atomic<int> g_loads{0};

// Looks for the picture under the full name plus .png, so Trip.vproj is served by Trip.vproj.png.
// The call is counted before the read, so a load that finds nothing counts too.
std::optional<std::vector<std::uint8_t>> picture_beside(const fs::path& path) {
    ++g_loads;
    const std::string bytes = base::test::read_file(path.string() + ".png");
    if (bytes.empty()) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

TEST(StartKeys, ThumbnailsFollowTheFilesModificationTime) {
    base::test::ScratchDir dir;
    StartHarness h;
    g_loads = 0;
    h.doc->loader = &picture_beside;
    const fs::path project = dir / "Trip.vproj";
    base::test::write_file(project, "x");
    pui::Pixmap picture{8, 4, std::vector<std::uint8_t>(8 * 4 * 4, 200)};
    ASSERT_TRUE(pui::write_png(picture, project.string() + ".png"));
    const fs::path movie = dir / "clip.mp4";
    base::test::write_file(movie, "x");
    h.doc->recent = {project, movie};
    auto window = h.open();
    EXPECT_EQ(g_loads, 2);
    const auto& images = h.state().thumbnail_images;
    ASSERT_EQ(images.count(project), 1u);
    EXPECT_EQ(images.at(project).status, RecentThumbnail::Status::Ready);
    EXPECT_EQ(images.at(movie).status, RecentThumbnail::Status::Failed);
    const auto texts = wt::drawn_texts(window);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "MP4"), texts.end());

    // More renders read nothing again; touching the project reads it once more after the next
    // refresh.
    h.app().update(*h.screen,
                   [](view::StartScreen&, pui::Context<view::StartScreen>& cx) { cx.notify(); });
    h.settle(window);
    EXPECT_EQ(g_loads, 2);
    // The first entry is the access time and the second the modification time. A fixed value
    // differs from the time of the write above and can be compared exactly below.
    const timespec later[2] = {{2'000'000'000, 0}, {2'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, project.c_str(), later, 0), 0);
    // File states are refreshed at most every two seconds, so without this step the new time would
    // go unnoticed.
    h.widgets.test.advance_clock(std::chrono::seconds(2));
    h.app().update(*h.screen,
                   [](view::StartScreen&, pui::Context<view::StartScreen>& cx) { cx.notify(); });
    h.settle(window);
    // Two loads at the start plus one for the project; the movie's failed load is not tried again
    // while its file is unchanged.
    EXPECT_EQ(g_loads, 3);
    EXPECT_EQ(images.at(project).stamp, FileState::modified(2'000'000'000, 0));
    EXPECT_EQ(images.at(project).status, RecentThumbnail::Status::Ready);

    // A path that leaves the list leaves the caches.
    h.doc->recent = {movie};
    h.app().update(*h.screen,
                   [](view::StartScreen&, pui::Context<view::StartScreen>& cx) { cx.notify(); });
    h.settle(window);
    EXPECT_EQ(images.count(project), 0u);
}

TEST(StartKeys, TheRecentCardsMenu) {
    base::test::ScratchDir dir;
    StartHarness h;
    const fs::path file = dir / "a.vproj";
    base::test::write_file(file, "x");
    h.doc->recent = {file};
    auto window = h.open();
    const pui::Point at = wt::centre_of(window, "recent-0");
    window.simulate_mouse_down(at, pui::MouseButton::right());
    window.simulate_mouse_up(at, pui::MouseButton::right());
    h.settle(window);
    wt::click(window, "recent-show");
    h.settle(window);
    EXPECT_EQ(h.platform().revealed(), std::vector<fs::path>{file});
    window.simulate_mouse_down(at, pui::MouseButton::right());
    window.simulate_mouse_up(at, pui::MouseButton::right());
    h.settle(window);
    wt::click(window, "recent-remove");
    h.settle(window);
    EXPECT_EQ(h.doc->forgotten, std::vector<fs::path>{file});
    // Asking for the removal leaves the list set by the test in place, so the card is still there
    // to click and opens its file as one call with one path.
    wt::click(window, "recent-0");
    EXPECT_EQ(h.doc->opened, std::vector<std::vector<fs::path>>{{file}});
}

}  // namespace
}  // namespace shell::home::testing
