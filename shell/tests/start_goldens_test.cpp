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

namespace shell::home::testing {
namespace {

namespace wt = ui::widgets::testing;

// A picture of `w` × `h` whose colours run from `from` to `to` across it.
pui::Pixmap gradient(std::uint32_t w, std::uint32_t h, std::array<int, 3> from,
                     std::array<int, 3> to) {
    pui::Pixmap p{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const float t = float(x + y) / float(w + h);
            std::uint8_t* px = &p.bgra[(std::size_t(y) * w + x) * 4];
            for (int k = 0; k < 3; ++k) px[2 - k] = std::uint8_t(from[k] + (to[k] - from[k]) * t);
            px[3] = 255;
        }
    }
    return p;
}

std::optional<std::vector<std::uint8_t>> picture_beside(const fs::path& path) {
    const std::string bytes = base::test::read_file(path.string() + ".png");
    if (bytes.empty()) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A start screen with everything on offer and five recent files with pictures, in UTC at a
// fixed time.
struct GoldenScreen {
    base::test::ScratchDir dir;
    StartHarness h;
    explicit GoldenScreen(bool dark) : h(dark) {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        h.doc->offer_everything();
        h.doc->loader = &picture_beside;
        const std::time_t now = 1'766'923'200;  // 2025-12-28 12:00 UTC
        h.platform().set_wall_clock(std::chrono::system_clock::from_time_t(now));
        const std::array<std::array<int, 3>, 5> colours{
            {{40, 90, 160}, {200, 120, 40}, {30, 140, 90}, {150, 60, 140}, {90, 90, 90}}};
        const std::array<const char*, 5> names{"Holiday in Crete.vproj", "Interview.vproj",
                                               "Garden timelapse.vproj", "Birthday.vproj",
                                               "notes.mp4"};
        const std::array<std::time_t, 5> ages{600, 90'000, 400'000, 40'000'000, 3'000};
        fs::create_directory(dir / "Projects");
        for (std::size_t i = 0; i < names.size(); ++i) {
            const fs::path file = dir / "Projects" / names[i];
            base::test::write_file(file, "x");
            if (i < 4) {
                EXPECT_TRUE(pui::write_png(gradient(640, 400, colours[i], {240, 230, 210}),
                                           file.string() + ".png"));
            }
            const timespec times[2] = {{now - ages[i], 0}, {now - ages[i], 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
            h.doc->recent.push_back(file);
        }
    }
};

void shoot(const pui::TestWindow& window, const std::string& name) {
    wt::expect_golden(window, name, 1);
    wt::expect_golden(window, name + "@2x", 2);
}

TEST(StartGoldens, HomeAtThreeWidths) {
    for (const bool dark : {false, true}) {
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
        g.h.search(window, "xyzzy");
        shoot(window, std::string("start-search-none") + (dark ? "-dark" : ""));
    }
}

}  // namespace
}  // namespace shell::home::testing
