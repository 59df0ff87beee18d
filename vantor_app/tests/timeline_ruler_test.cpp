// The timeline's ruler and overlays: steps, tick labels, the playhead and its chip, marker
// flags, labels and colours.

#include <gtest/gtest.h>

#include <algorithm>

#include "timeline_scene.hpp"

namespace vantor_app::editor::timeline {
namespace {

using testing::all_labels;
using testing::all_ops;
using testing::Scene;
using testing::secs;

// Keeps painting order, rows layer before marks, so an index of [0] in the tests below means the
// first label painted of that kind.
std::vector<TimelineLabel> labels_of(const TimelineFrame& f, LabelKind kind) {
    std::vector<TimelineLabel> out;
    for (const auto& l : all_labels(f))
        if (l.kind == kind) out.push_back(l);
    return out;
}

// Ticks are the 1 x 6 fills at y 24.
std::vector<float> ticks(const TimelineFrame& f) {
    // Collects x positions from both layers, so a check on ticks holds whichever layer draws them.
    // The exact float comparisons work because 24, 1 and 6 are whole numbers.
    std::vector<float> xs;
    for (const auto& op : all_ops(f))
        if (const auto* r = std::get_if<FillRect>(&op))
            if (r->rect.y == 24 && r->rect.width == 1 && r->rect.height == 6)
                xs.push_back(r->rect.x);
    return xs;
}

// The cases fit one rule: the smallest step that is at least 80 px wide. At zoom 80 a 1 s step is
// exactly 80 px and is taken; at 79.9 it falls short and 2 s follows. At 0.01 even 3600 s is just
// 36 px, but no longer step is expected.
TEST(TimelineRuler, StepsByZoom) {
    const struct {
        double zoom, step;
    } cases[] = {{100, 1}, {50, 2}, {2000, 0.04}, {0.5, 300}, {80, 1}, {79.9, 2}, {0.01, 3600}};
    // Exact equality on doubles: 0.04 has to come back as that very value, not as the result of a
    // division.
    for (const auto& c : cases) EXPECT_EQ(ruler_step(c.zoom), c.step) << c.zoom;
}

// Steps below a second show tenths, rounded: 149 * 0.04 = 5.96 reads "0:06.0". Whole steps drop
// the fraction instead, so 59.99 with step 1 stays "0:59". Hours appear from 3600 s on, and the
// minutes then take two digits.
TEST(TimelineRuler, LabelTexts) {
    const struct {
        double seconds, step;
        const char* text;
    } cases[] = {
        {0, 0.5, "0:00.0"},           {0.5, 0.5, "0:00.5"},         {75, 5, "1:15"},
        {3599, 1, "59:59"},           {3600, 300, "1:00:00"},       {135 * 0.04, 0.04, "0:05.4"},
        {136 * 0.04, 0.04, "0:05.4"}, {149 * 0.04, 0.04, "0:06.0"}, {30 * 0.1, 0.1, "0:03.0"},
        {7322, 2, "2:02:02"},         {59.99, 1, "0:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(ruler_label(c.seconds, c.step), c.text) << c.seconds;
}

TEST(TimelineRuler, TicksLabelsAndPlayhead) {
    struct Case {
        const char* name;
        double zoom, scroll;
        // In seconds; a negative value means no playhead in view.
        double playhead;
        float width;
        std::function<void(const TimelineFrame&)> check;
    };
    const Case cases[] = {
        {"first tick at 216 with scroll 0", 100, 0, -1, 1200,
         [](const TimelineFrame& f) {
             // An ASSERT here leaves just the lambda; it keeps the index below from reading an
             // empty vector.
             ASSERT_FALSE(ticks(f).empty());
             EXPECT_EQ(ticks(f)[0], 216);
             EXPECT_EQ(labels_of(f, LabelKind::Ruler)[0].text, "0:00");
             // Label text starts 4 px right of its tick.
             EXPECT_EQ(labels_of(f, LabelKind::Ruler)[0].left, 220);
         }},
        {"scroll 10.3: an unlabelled tick at 216 - 0.3 z", 100, 10.3, -1, 1200,
         [](const TimelineFrame& f) {
             // Second 10 lies at 216 + (10 - 10.3) * 100 = 186, left of the track area. Its tick
             // is still emitted but its label is not, so the first text is second 11, at 286.
             ASSERT_FALSE(ticks(f).empty());
             EXPECT_NEAR(ticks(f)[0], 186, 1e-3);
             EXPECT_EQ(labels_of(f, LabelKind::Ruler)[0].text, "0:11");
         }},
        {"at most 401 ticks", 0.5, 0, -1, 100000,
         [](const TimelineFrame& f) {
             // Zoom 0.5 gives a step of 300 s, or 150 px, so a width of 100000 would hold over 660
             // ticks; the cap cuts ticks and labels alike.
             EXPECT_EQ(ticks(f).size(), 401u);
             EXPECT_EQ(labels_of(f, LabelKind::Ruler).size(), 401u);
         }},
        // The chip, 77 + 2 x 6 px wide, centred in a box 120 px wide, stays whole inside the
        // track area, 216 ... W: centred on the line where it can, else against an end.
        {"a playhead at 216 is drawn, its chip right of the headers", 100, 2, 2, 1200,
         [](const TimelineFrame& f) {
             const auto chip = labels_of(f, LabelKind::Timecode);
             ASSERT_EQ(chip.size(), 1u);
             EXPECT_EQ(chip[0].text, "00:00:02:00");
             // The box centre is left + 60 and half the chip is 44.5, so this is the chip's left
             // edge. Centred on the line at 216 it would reach back to 171.5, so it is pushed
             // right until it starts at 216.
             EXPECT_FLOAT_EQ(chip[0].left + 60 - 44.5f, 216);
         }},
        {"a chip at time 0 as well", 100, 0, 0, 1200,
         [](const TimelineFrame& f) {
             const auto chip = labels_of(f, LabelKind::Timecode);
             ASSERT_EQ(chip.size(), 1u);
             EXPECT_FLOAT_EQ(chip[0].left + 60 - 44.5f, 216);
         }},
        {"a chip centred on a playhead at 700", 100, 0, 4.84, 1200,
         [](const TimelineFrame& f) {
             const auto chip = labels_of(f, LabelKind::Timecode);
             ASSERT_EQ(chip.size(), 1u);
             // 216 + 4.84 * 100 = 700, far enough from both ends for the chip to sit on the line.
             EXPECT_FLOAT_EQ(chip[0].left + 60, 700);
         }},
        {"a chip at the right end stops at W", 100, 0, 9.8, 1200,
         [](const TimelineFrame& f) {
             const auto chip = labels_of(f, LabelKind::Timecode);
             ASSERT_EQ(chip.size(), 1u);
             // The line is at 1196, so a centred chip would run to 1240.5; its right edge is held
             // at 1200 instead.
             EXPECT_FLOAT_EQ(chip[0].left + 60 + 44.5f, 1200);
         }},
        {"a playhead at W is not", 100, 0, 9.84, 1200,
         [](const TimelineFrame& f) { EXPECT_TRUE(labels_of(f, LabelKind::Timecode).empty()); }},
        {"labels clear of the chip", 100, 0, 2.5, 1200,
         [](const TimelineFrame& f) {
             // The chip's text is 77 px: labels keep clear of 466 +- 48.5, so "0:02" at 420
             // goes and "0:03" at 520 stays.
             std::vector<std::string> shown;
             for (const auto& l : labels_of(f, LabelKind::Ruler)) shown.push_back(l.text);
             // "0:01" starts at 320 and is 24 px wide, well left of the zone that begins at 417.5.
             EXPECT_EQ(std::count(shown.begin(), shown.end(), "0:01"), 1);
             EXPECT_EQ(std::count(shown.begin(), shown.end(), "0:02"), 0);
             EXPECT_EQ(std::count(shown.begin(), shown.end(), "0:03"), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.input.view.zoom = c.zoom;
        s.input.view.scroll = c.scroll;
        s.input.area = Point{c.width, 300};
        // A million seconds is far right of every area used here, so neither a chip nor its clear
        // zone disturbs the tick and label counts.
        s.input.playhead = c.playhead < 0 ? secs(1e6) : secs(c.playhead);
        c.check(s.build());
    }
}

TEST(TimelineRuler, MarkersKeepLabelsClearAndShortenBeforeThePlayhead) {
    Scene s;
    s.input.playhead = secs(5);  // px 716, text 77 px: the zone starts at 667.5
    const auto add = [&](std::uint64_t id, double at, std::string name) {
        // The marker list is shared, so it is copied, extended and put back as a new list instead
        // of being changed in place.
        auto list = *s.sequence.markers;
        list.push_back(
            document::share(document::Marker{id, secs(at), {}, std::move(name), {}, {}}));
        s.sequence.markers = document::share_list<document::Marker>(std::move(list));
    };
    add(1, 1.9, "Intro");               // its span, 400 ... 448, hides "0:02" at 420
    add(2, 4.0, std::string(30, 'm'));  // lx 624: 39.5 px are left
    add(3, 4.3, "Late");                // lx 654: 9.5 px are left, no label
    add(4, 20, "Far");                  // right of the area
    const TimelineFrame f = s.build();
    const auto markers = labels_of(f, LabelKind::Marker);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0].text, "Intro");
    // Nothing crowds "Intro", so it keeps the full width limit; the next marker shows the
    // shortened one.
    EXPECT_EQ(markers[0].max_width, 140);
    EXPECT_EQ(markers[1].left, 624);
    // From the line at 716, take half the chip's text, the 10 px margin and 4 px more, then the
    // label's own left edge: 39.5 px remain.
    EXPECT_FLOAT_EQ(*markers[1].max_width, 716 - 38.5f - 10 - 4 - 624);
    std::vector<std::string> shown;
    for (const auto& l : labels_of(f, LabelKind::Ruler)) shown.push_back(l.text);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "0:01"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "0:02"), 0);
    int flags = 0;
    for (const auto& op : all_ops(f))
        if (const auto* p = std::get_if<PolygonOp>(&op); p && p->points.size() == 5) ++flags;
    // Flags are the polygons of five points. "Late" loses its label but keeps its flag, while
    // "Far" has neither, which makes three.
    EXPECT_EQ(flags, 3);
}

// Any number of leading "#" may be dropped, then one "+", and what remains must be hex digits of
// either case that fit 32 bits. "#12345678" fits and keeps its low 24 bits, 0x345678; the nine
// digits of "123456789" do not. Whatever fails to parse, an absent or empty text included, gives
// 0x22a55a.
TEST(TimelineRuler, MarkerColours) {
    const struct {
        std::optional<std::string> text;
        std::uint32_t rgb;
    } cases[] = {
        {"#ff0000", 0xff0000},    {"##ff0000", 0xff0000},  {"ff0000", 0xff0000},
        {"+ff0000", 0xff0000},    {"-1", 0x22a55a},        {"#", 0x22a55a},
        {"red", 0x22a55a},        {"123456789", 0x22a55a}, {"#12345678", 0x345678},
        {std::nullopt, 0x22a55a}, {"", 0x22a55a},          {"+", 0x22a55a},
        {"++ff", 0x22a55a},       {"#ff 00", 0x22a55a},    {"FfFfFf", 0xffffff},
    };
    for (const auto& c : cases) EXPECT_EQ(marker_rgb(c.text), c.rgb) << c.text.value_or("(none)");
}

}  // namespace
}  // namespace vantor_app::editor::timeline
