// Pictures of the start screen's pages for a person to look at; once looked at they are the
// goldens under tests/data/goldens/ (LUMORA_UPDATE_GOLDENS writes them anew).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

#include "platform/ui/renderer.hpp"
#include "shell/home/start_screen.hpp"
#include "start_harness.hpp"
#include "ui/i18n/language.hpp"
#include "ui/widgets/tour.hpp"

namespace shell::home::testing {
namespace {

namespace wt = ui::widgets::testing;

// The picture's name is the whole file name plus ".png", so "Interview.vproj" is looked up as
// "Interview.vproj.png". An empty read counts as having no picture.
std::optional<std::vector<std::uint8_t>> picture_beside(const fs::path& path) {
    const std::string bytes = base::test::read_file(path.string() + ".png");
    if (bytes.empty()) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A start screen with everything on offer and five recent files with pictures, in UTC at a
// fixed time.
struct GoldenScreen {
    // Declared before the harness and so destroyed after it: the files stay on disk for as long as
    // the screen exists.
    base::test::ScratchDir dir;
    StartHarness h;
    explicit GoldenScreen(bool dark) : h(dark) {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        // The offers, the loader and the recent files are all in place before a test opens the
        // window, so the first frame already has them.
        h.doc->offer_everything();
        h.doc->loader = &picture_beside;
        const std::time_t now = 1'766'923'200;  // 2025-12-28 12:00 UTC
        // With the clock fixed, wording that depends on a file's age comes out the same on every
        // run.
        h.platform().set_wall_clock(std::chrono::system_clock::from_time_t(now));
        const std::array<std::array<int, 3>, 5> colours{
            {{40, 90, 160}, {200, 120, 40}, {30, 140, 90}, {150, 60, 140}, {90, 90, 90}}};
        const std::array<const char*, 5> names{"Holiday in Crete.vproj", "Interview.vproj",
                                               "Garden timelapse.vproj", "Birthday.vproj",
                                               "notes.mp4"};
        // Ages in seconds, spread over different scales: 10 minutes, 25 hours, about 4.6 days,
        // about 463 days and 50 minutes.
        const std::array<std::time_t, 5> ages{600, 90'000, 400'000, 40'000'000, 3'000};
        fs::create_directory(dir / "Projects");
        for (std::size_t i = 0; i < names.size(); ++i) {
            const fs::path file = dir / "Projects" / names[i];
            base::test::write_file(file, "x");
            // Only the first four files get a picture; for "notes.mp4" picture_beside returns
            // nothing, so the goldens also show a card without one.
            if (i < 4) {
                EXPECT_TRUE(pui::write_png(gradient(640, 400, colours[i], {240, 230, 210}),
                                           file.string() + ".png"));
            }
            // The pair holds the access and the modification time. It is applied after the file is
            // written, because writing would set the modification time to the present.
            const timespec times[2] = {{now - ages[i], 0}, {now - ages[i], 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
            h.doc->recent.push_back(file);
        }
    }
};

// Each picture is compared at single and double scale, so "start-drop" stands for two goldens,
// "start-drop" and "start-drop@2x".
void shoot(const pui::TestWindow& window, const std::string& name) {
    wt::expect_golden(window, name, 1);
    wt::expect_golden(window, name + "@2x", 2);
}

TEST(StartGoldens, HomeAtThreeWidths) {
    for (const bool dark : {false, true}) {
        // Three widths in two colour schemes at two scales give 3 × 2 × 2 = 12 goldens. Each
        // combination gets a new screen, so nothing carries over from the one before.
        for (const float width : {568.f, 848.f, 1500.f}) {
            GoldenScreen g(dark);
            auto window = g.h.open({width, 1000});
            shoot(window,
                  std::string("start-home-") + std::to_string(int(width)) + (dark ? "-dark" : ""));
        }
    }
}

TEST(StartGoldens, SearchResultsAndNothingFound) {
    for (const bool dark : {false, true}) {
        GoldenScreen g(dark);
        auto window = g.h.open({1200, 760});
        g.h.search(window, "vertical");
        shoot(window, std::string("start-search") + (dark ? "-dark" : ""));
        // The new text replaces the old in the same window, so this also shows that the earlier
        // results are gone.
        g.h.search(window, "xyzzy");
        shoot(window, std::string("start-search-none") + (dark ? "-dark" : ""));
    }
}

std::string suffix(bool dark) {
    return dark ? "-dark" : "";
}

void show_page(GoldenScreen& g, pui::TestWindow& window, view::StartPage page) {
    // The page is set directly on the screen's state, without a click. Since nothing else reports
    // the change, notify() has to ask for the redraw that settle() then carries out.
    g.h.app().update(*g.h.screen,
                     [page](view::StartScreen& s, pui::Context<view::StartScreen>& cx) {
                         s.page = page;
                         cx.notify();
                     });
    g.h.settle(window);
}

TEST(StartGoldens, TemplatesAndSamples) {
    for (const bool dark : {false, true}) {
        GoldenScreen g(dark);
        const std::array<std::pair<const char*, std::array<int, 3>>, 4> samples{
            {{"trip", {60, 120, 70}},
             {"short", {40, 80, 150}},
             {"coast", {30, 110, 160}},
             {"earth", {20, 20, 60}}}};
        std::vector<std::vector<std::uint8_t>> pictures;
        for (const auto& [id, colour] : samples) {
            // "short" is the one upright sample, with a 360 × 640 picture; its `vertical` flag is
            // set below by the same test on the id, so picture and flag agree.
            const bool vertical = std::string_view(id) == "short";
            pictures.push_back(png_bytes(vertical ? gradient(360, 640, colour, {250, 250, 250})
                                                  : gradient(640, 400, colour, {250, 250, 250}),
                                         g.dir / (std::string(id) + ".png")));
        }
        for (std::size_t i = 0; i < samples.size(); ++i) {
            SampleProject sample;
            sample.id = samples[i].first;
            sample.title = std::string("Sample ") + samples[i].first;
            sample.description = "A short clip to try things on, with its own sound.";
            sample.details = i == 0 ? "Project, 0:25" : "Video, 0:06";
            sample.file_name = sample.id + ".mp4";
            sample.thumbnail = pictures[i];
            sample.vertical = sample.id == "short";
            g.h.doc->sample_list.push_back(sample);
        }
        // Thumbnail, description and details stay at their defaults, to show the card that has
        // only a title.
        SampleProject bare;
        bare.id = "bare";
        bare.title = "No picture";
        bare.file_name = "bare.mp4";
        g.h.doc->sample_list.push_back(bare);
        auto window = g.h.open({1200, 900});
        show_page(g, window, view::StartPage::Templates);
        // No template was added to the document application, so this is the page's empty state.
        shoot(window, "start-templates-empty" + suffix(dark));
        show_page(g, window, view::StartPage::Samples);
        shoot(window, "start-samples" + suffix(dark));
    }
}

TEST(StartGoldens, WelcomeSheetAndTour) {
    for (const bool dark : {false, true}) {
        for (const bool german : {false, true}) {
            GoldenScreen g(dark);
            g.h.doc->welcome = true;
            // The language is chosen before the window opens, so the sheet is drawn in German from
            // its first frame, and it is put back after the picture so that the tour below is in
            // English.
            if (german) ui::set_ui_language(ui::UiLanguage::de);
            auto window = g.h.open({1200, 800});
            shoot(window, std::string("start-welcome") + (german ? "-de" : "") + suffix(dark));
            ui::set_ui_language(ui::UiLanguage::en);
        }
        GoldenScreen g(dark);
        g.h.doc->welcome = true;
        auto window = g.h.open({1200, 800});
        // The tour is started from the welcome sheet, as a user would start it.
        wt::click(window, "welcome-start");
        g.h.settle(window);
        for (int step = 1; step <= 4; ++step) {
            // The coach card fades in.
            g.h.widgets.test.advance_clock(std::chrono::milliseconds(400));
            g.h.settle(window);
            shoot(window, "start-tour-" + std::to_string(step) + suffix(dark));
            g.h.app().update(g.h.state().tour, [&](ui::components::tour::Tour& t,
                                                   pui::Context<ui::components::tour::Tour>& cx) {
                // Advancing after the picture means that step 1 is taken as the tour opens. The
                // call after picture 4 moves past the last step photographed.
                t.advance(window.window(), cx);
            });
            g.h.settle(window);
        }
    }
}

TEST(StartGoldens, TheDropBorderAndFocusRings) {
    for (const bool dark : {false, true}) {
        GoldenScreen g(dark);
        auto window = g.h.open({1200, 800});
        window.simulate_file_drag(wt::centre_of(window, "start-main"), {"/tmp/clip.mp4"});
        g.h.settle(window);
        shoot(window, "start-drop" + suffix(dark));
        // The drag leaves the window first, so that its border is not in the focus picture.
        window.platform_window().send_input(
            pui::FileDragEvent{pui::FileDragEvent::Stage::Left, {}, {}});
        window.window().focus(g.h.state().focus_handle);
        // Tab to the second task card: Home, Settings... follow the tab order to it.
        for (int i = 0; i < 40; ++i) {
            ASSERT_TRUE(window.simulate_keystrokes("tab"));
            g.h.settle(window);
            const auto* node = wt::find_node(window.dump(), "task-trim");
            // The flag may be missing, so the node, the flag, its type and its value are tested in
            // that order.
            const auto* focused = node ? node->find("focused") : nullptr;
            if (focused && focused->as_bool() && *focused->as_bool()) break;
        }
        shoot(window, "start-focus" + suffix(dark));
    }
}

}  // namespace
}  // namespace shell::home::testing
