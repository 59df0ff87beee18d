// Pictures of the learn panel for a person to look at; once looked at they are the goldens
// under tests/data/goldens/ (LUMORA_UPDATE_GOLDENS writes them anew).

#include <gtest/gtest.h>

#include "learn_harness.hpp"
#include "shell/home/start_screen.hpp"

namespace shell::learn::testing {
namespace {

std::string suffix(bool dark) {
    return dark ? "-dark" : "";
}

// One drawn window gives two goldens, so a call with learn-list-dark checks that name at scale 1
// and learn-list-dark@2x at scale 2.
void shoot(const pui::TestWindow& window, const std::string& name) {
    wt::expect_golden(window, name, 1);
    wt::expect_golden(window, name + "@2x", 2);
}

// Pictures for the first guides of each group; the others show the book icon.
struct Pictures {
    base::test::ScratchDir dir;
    // The guides' pictures refer to these bytes without owning them, so this object has to live
    // for as long as the guides are drawn.
    std::vector<std::vector<std::uint8_t>> bytes;
    void give(std::vector<LearnGuide>& guides) {
        // Indexes count in catalogue order: 0, 1 and 2 are start, play and cut, 4 is titles and 7
        // is colour. Export, at 3, keeps the icon, so one group shows both kinds of card.
        const std::array<std::pair<std::size_t, std::array<int, 3>>, 5> chosen{
            {{0, {60, 120, 70}},
             {1, {40, 80, 150}},
             {2, {160, 90, 40}},
             {4, {30, 110, 160}},
             {7, {150, 60, 120}}}};
        bytes.reserve(chosen.size());
        for (const auto& [index, colour] : chosen) {
            bytes.push_back(
                home::testing::png_bytes(home::testing::gradient(640, 400, colour, {245, 240, 230}),
                                         dir / (guides[index].id + ".png")));
            guides[index].picture = bytes.back();
        }
    }
};

TEST(LearnGoldens, TheSidePanelListAndArticle) {
    for (const bool dark : {false, true}) {
        LearnHarness h(dark);
        Pictures pictures;
        pictures.give(*h.guides);
        auto window = h.open(348, 1100);
        shoot(window, "learn-list" + suffix(dark));
        // Opening and closing a guide marks it read. Play belongs to the four start guides and
        // moves their count, while titles shows the mark on a card of another section.
        h.open_guide(window, "play");
        h.close_guide(window);
        h.open_guide(window, "titles");
        h.close_guide(window);
        shoot(window, "learn-list-read" + suffix(dark));
        h.open_guide(window, "start");
        shoot(window, "learn-article" + suffix(dark));
        h.close_guide(window);
        h.search(window, "xyzzy");
        shoot(window, "learn-empty" + suffix(dark));
    }
}

TEST(LearnGoldens, TheLearnPage) {
    for (const bool dark : {false, true}) {
        for (const float width : {568.f, 848.f, 1500.f}) {
            // A new harness for each width and theme starts with no guide read, so the article
            // opened below leaves no mark in a later picture.
            LearnHarness h(dark);
            Pictures pictures;
            pictures.give(*h.guides);
            auto window = h.open_page(width);
            // The golden is named after the content width, not the window's, so a change in the
            // page's margins also changes which file is compared.
            const int w = int(home::view::content_width(width));
            shoot(window, "learn-page-" + std::to_string(w) + suffix(dark));
            if (width == 1500.f) {
                h.open_guide(window, "captions");
                shoot(window, "learn-page-article" + suffix(dark));
            }
        }
    }
}

}  // namespace
}  // namespace shell::learn::testing
