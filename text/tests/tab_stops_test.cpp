/*
 * Checks how tabs get their widths and how leader characters fill the gaps they leave. Stops are
 * sorted first, a hand-made run is wrapped in a line slice, and resolve_tabs then sets the tab
 * advances and returns the total width and the leader gaps, which fill_leaders turns into runs of
 * placed glyphs. The text's advances are invented, so the expected positions can be worked out by
 * hand.
 */
#include "text/tab_stops.hpp"

#include <gtest/gtest.h>

#include "layout_fixtures.hpp"

namespace text {
namespace {

// A run whose glyphs are the text's characters, one per byte, with these advances.
ShapedRun run_of(const std::string& text, std::initializer_list<float> advances) {
    // Needs one advance per byte of text: the counter numbers the clusters from the list of
    // advances, while the run's end comes from the text.
    ShapedRun run;
    run.end = text.size();
    run.size = 20;
    std::uint64_t cluster = 0;
    for (const float a : advances) run.glyphs.push_back({cluster++, 1, a, 0, 0, false});
    return run;
}

SortedTabStops stops_of(std::vector<TabStop> stops, float interval = 36) {
    TextParagraph p;
    p.tab_stops = std::move(stops);
    p.tab_interval = interval;
    return sorted_tab_stops(p);
}

// The tab's advance and where the text after it starts.
std::pair<float, float> tab(const std::string& text, std::initializer_list<float> advances,
                            const SortedTabStops& stops) {
    // The run has to outlive the slice, which points to it. The results are read back from the
    // slice's glyphs, where resolve_tabs puts the new advances.
    const ShapedRun run = run_of(text, advances);
    std::vector<LineSlice> slices = {{&run, run.glyphs, 0, text.size(), 0}};
    resolve_tabs(slices, text, stops);
    const std::size_t at = text.find('\t');
    float pen = 0;
    for (std::size_t i = 0; i <= at; ++i) pen += slices[0].glyphs[i].advance;
    return {slices[0].glyphs[at].advance, pen};
}

TEST(TabStops, TextAfterATabStartsWhereItsStopSays) {
    constexpr std::uint32_t none = no_leader;
    struct Case {
        std::string text;
        std::initializer_list<float> advances;
        SortedTabStops stops;
        float starts;
    };
    // With no stops, a pen at 10 goes to 36, but a pen already on 36 goes on to 72. At 99.995 the
    // stop at 100 counts as reached, so the next interval, 3 * 36 = 108, is used. Centred text 20
    // wide would start at 100 - 10 = 90; with the pen at 95 the tab gets no width instead of a
    // negative one.
    const Case cases[] = {
        {"a\tb", {10, 0, 5}, stops_of({}), 36},
        {"a\tb", {36, 0, 5}, stops_of({}), 72},
        {"a\tb", {99.995f, 0, 5}, stops_of({{tab_left, 100, none}}), 108},
        // Aligned on the full stop: 30 units before it, or 40 units and none.
        {"a\tbc.d", {10, 0, 10, 20, 3, 7}, stops_of({{'.', 200, none}}), 170},
        {"a\tbcd", {10, 0, 10, 20, 10}, stops_of({{'.', 200, none}}), 160},
        {"a\tbc", {10, 0, 12, 8}, stops_of({{tab_centre, 100, none}}), 90},
        {"a\tbc", {95, 0, 12, 8}, stops_of({{tab_centre, 100, none}}), 95},
        {"a\tbc", {10, 0, 12, 8}, stops_of({{tab_right, 100, none}}), 80},
        // The text after a tab ends at the next tab.
        {"a\tb\tc", {10, 0, 20, 0, 50}, stops_of({{tab_right, 100, none}}), 80},
    };
    for (const Case& c : cases) {
        const auto [advance, starts] = tab(c.text, c.advances, c.stops);
        EXPECT_NEAR(starts, c.starts, 1e-4) << c.text << " " << c.starts;
        EXPECT_GE(advance, 0);
    }
}

TEST(TabStops, ThousandsOfTabsEachGoToTheNextInterval) {
    std::string text;
    std::vector<ShapedGlyph> glyphs;
    // Each tab starts on a whole number and moves 1 on, then the letter adds 5: 0, 1, 6, 7, 12 and
    // so on. All sums are whole numbers, so the total can be compared exactly.
    for (std::uint64_t i = 0; i < 5000; ++i) {
        text += "\ta";
        glyphs.push_back({2 * i, 1, 0, 0, 0, false});
        glyphs.push_back({2 * i + 1, 2, 5, 0, 0, false});
    }
    ShapedRun run;
    run.end = text.size();
    std::vector<LineSlice> slices = {{&run, glyphs, 0, text.size(), 0}};
    const ResolvedTabs tabs = resolve_tabs(slices, text, stops_of({}, 1));
    EXPECT_EQ(tabs.total, 5000 * 6);
}

TEST(TabStops, DotLeadersFillTheGapBeforeARightStop) {
    auto& context = test::system_context();
    const auto face = test::installed_face(context, "DejaVu Sans");
    const double dot = test::hb_shape(test::font_file("DejaVu Sans"), ".").at(0).advance;
    const float a = float(dot * 20 / face->units_per_em);
    // The four letters after the tab take 40 and end at 300, so they start at 260 and the gap runs
    // from 50 to 260.
    ShapedRun run = run_of("a\tpage", {50, 0, 10, 10, 10, 10});
    run.face = face;
    run.baseline_offset = 2;
    std::vector<LineSlice> slices = {{&run, run.glyphs, 0, 6, 0}};
    const ResolvedTabs tabs =
        resolve_tabs(slices, "a\tpage", stops_of({{tab_right, 300, '.'}}));
    ASSERT_EQ(tabs.leaders.size(), 1u);
    EXPECT_EQ(tabs.leaders[0].start, 50);
    EXPECT_NEAR(tabs.leaders[0].end, 260, 1e-4);
    const float x0 = 7;
    const auto runs = fill_leaders(tabs.leaders, x0, {});
    ASSERT_EQ(runs.size(), 1u);
    std::vector<float> expected;
    // Half a dot's width stays free at both ends of the gap.
    for (float x = x0 + 50 + a / 2; x + a <= x0 + 260 - a / 2; x += a) expected.push_back(x);
    ASSERT_EQ(runs[0].glyphs.size(), expected.size());
    // Keeps the loop below from passing on an empty or nearly empty leader.
    ASSERT_GT(expected.size(), 5u);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(runs[0].glyphs[k].x, expected[k], 1e-3);
        EXPECT_EQ(runs[0].glyphs[k].y, 2);
        EXPECT_NEAR(runs[0].glyphs[k].advance, a, 1e-5);
    }
    // A zero-width leader draws nothing; a character without a glyph gives no run.
    const std::vector<LeaderGap> narrow = {{&run, 50, 260, U'\u200B'}, {&run, 50, 260, U'\U000E0100'}};
    const auto none = fill_leaders(narrow, x0, {});
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace text
