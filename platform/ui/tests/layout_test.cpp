// Layout goldens: element trees laid out in a window, checked by the bounds in the dump.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/ui/layout.hpp"
#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using testing::bounds_of;
using testing::open_tree;
using Box = std::array<double, 4>;

// The editor's body: a title bar and tabs over an upper row (three fifths, at least 300) and
// a lower area (two fifths, 220 to 560).
AnyElement editor_layout(Window&, App&) {
    // Both flexible rows start from a zero basis, so their grow factors 3 and 2 split the whole
    // free height and not just what is left after content. The bars cannot shrink, which keeps 48
    // + 36 = 84 px out of the split at any window height.
    return div().id("editor").flex_col().size_full()
        .child(div().id("title").h(px(48)).flex_shrink_0())
        .child(div().id("tabs").h(px(36)).flex_shrink_0())
        .child(div().id("upper").flex_row().items_center().flex_grow(3).flex_basis(px(0))
                   .min_h(px(300)).border_b(1)
                   .child(div().id("left").w(px(280)).h_full().flex_shrink_0())
                   .child(div().id("monitor").relative_position().flex_1().min_w(px(0)).h_full().flex())
                   .child(div().id("inspector").w(px(320)).h_full().flex_shrink_0()))
        .child(div().id("lower").flex_col().flex_grow(2).flex_basis(px(0)).min_h(px(220))
                   .max_h(px(560))
                   .child(div().id("tool-row").h(px(44)).flex_shrink_0())
                   .child(div().id("timeline").flex_1().min_h(px(0))));
}

TEST(Layout, EditorRowsShareTheHeightWithinTheirLimits) {
    // Boxes are x, y, width and height in window coordinates. At height 900 the free height is
    // 816: three fifths is 489.6, two fifths is 326.4, and neither limit applies. The timeline is
    // the lower area less its 44 px tool row, so 326.4 − 44 = 282.4, starting at 573.6 + 44 =
    // 617.6.
    struct Case {
        float height;
        Box upper, lower, timeline;
    };
    // 84 px of bars leave height − 84 for the flexible rows.
    const Case cases[] = {
        {900, {0, 84, 1440, 489.6}, {0, 573.6, 1440, 326.4}, {0, 617.6, 1440, 282.4}},
        // Too short for both minimums: the content overflows the window instead of shrinking.
        {560, {0, 84, 1440, 300}, {0, 384, 1440, 220}, {0, 428, 1440, 176}},
        // Tall: the lower area stops at 560 and the upper row takes the rest.
        {1600, {0, 84, 1440, 956}, {0, 1040, 1440, 560}, {0, 1084, 1440, 516}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        TestApp app;
        TestWindow window = open_tree(app, {1440, c.height}, editor_layout);
        // An element is looked up by the ids of its ancestors and its own, joined with slashes, so
        // renaming or re-nesting an element in editor_layout changes the keys used here.
        for (auto [id, expected] : {std::pair{"editor/upper", c.upper}, {"editor/lower", c.lower},
                                    {"editor/lower/timeline", c.timeline}}) {
            Box got = bounds_of(window, id);
            // A tolerance is used because shares such as 489.6 have no exact binary form.
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 0.01) << id << " " << i;
        }
        // The monitor gets what the two fixed side panels leave: 1440 − 280 − 320 = 840, starting
        // where the left panel ends.
        Box monitor = bounds_of(window, "editor/upper/monitor");
        EXPECT_FLOAT_EQ(monitor[0], 280);
        EXPECT_FLOAT_EQ(monitor[2], 840);
        // The 1 px bottom border is inside the row's height.
        EXPECT_NEAR(monitor[3], c.upper[3] - 1, 0.01);
    }
}

// A segmented-control-like track: segments with a minimum width from their estimate and a
// label that may shorten; the track's minimum is the segments' estimates, gaps and padding.
AnyElement segment_track(float padding, float minimum) {
    // The minimum passed in covers both paddings plus 24 px for the label. The zero minimum widths
    // on the label and its wrapper let the text go below its natural width; without them the
    // automatic minimum would push the segment wider than the value the test expects.
    auto segment = [&](int i) {
        return div().id(ElementId("segment", i)).flex().items_center().justify_center().h(px(28))
            .px(padding).min_w(px(minimum)).gap(6)
            .child(div().flex().items_center().min_w(px(0))
                       .child(div().min_w(px(0)).truncate().child("A rather long label")));
    };
    // The row is only 60 px wide, far less than the track needs, so the track is pressed to shrink
    // and its own minimum is what stops it. That minimum adds three segments, two gaps of 2 px and
    // 2 px of padding on both sides.
    return div().id("row").flex_row().w(px(60))
        .child(div().id("track").flex_row().p(2).gap(2).min_w(px(3 * minimum + 2 * 2 + 4))
                   .child(segment(0)).child(segment(1)).child(segment(2)));
}

TEST(Layout, SegmentTrackDoesNotShrinkBelowItsSegments) {
    struct Case {
        const char* name;
        float padding, minimum, track;
    };
    // Regular: a segment is 2 · 12 + 24 = 48, so the track is 3 · 48 + 4 + 4 = 152. Compact: 2 · 9
    // + 24 = 42 gives 3 · 42 + 4 + 4 = 134. Padding, minimum and expected track width have to be
    // changed together.
    for (const Case& c : {Case{"regular", 12, 2 * 12 + 24, 152}, Case{"compact", 9, 2 * 9 + 24, 134}}) {
        SCOPED_TRACE(c.name);
        TestApp app;
        TestWindow window = open_tree(app, {400, 100}, [&](Window&, App&) { return segment_track(c.padding, c.minimum); });
        EXPECT_FLOAT_EQ(bounds_of(window, "row/track")[2], c.track);
        EXPECT_FLOAT_EQ(bounds_of(window, "row/track/segment-1")[2], c.minimum);
        // The middle segment starts after the track's padding, one segment and one gap: 2 + 48 + 2
        // = 52 in the regular case. Its position would reveal an overflowing first segment even if
        // its own width were right.
        EXPECT_FLOAT_EQ(bounds_of(window, "row/track/segment-1")[0], 2 + c.minimum + 2);
        // The labels are shortened to what their segments leave them.
        auto runs = window.scene().all<GlyphRun>();
        // One run per label: the ellipsis has to be part of the shortened line's text, not a run
        // of its own, for the check on the text's end to work.
        ASSERT_EQ(runs.size(), 3u);
        for (const GlyphRun* run : runs) {
            EXPECT_TRUE(run->line.text.ends_with("\u2026")) << run->line.text;
            // What remains inside the paddings is 24 px in both cases; half a pixel is allowed for
            // rounding of the text's width.
            EXPECT_LE(run->line.width, c.minimum - 2 * c.padding + 0.5);
        }
    }
}

// Two rows of 100 px hold the same unbreakable text and differ only in the item's minimum width.
// By default a flex item does not shrink below its content; an explicit zero minimum lifts that
// limit.
TEST(Layout, AutomaticMinimumSizeKeepsTextUnlessMinWidthIsZero) {
    TestApp app;
    const char* text = "Unbreakable_label_text_that_is_wide";
    TestWindow window = open_tree(app, {400, 100}, [&](Window&, App&) {
        return div().flex_col().text_size(14).line_height(18)
            .child(div().id("a").flex_row().w(px(100)).child(div().id("item").whitespace_nowrap().child(text)))
            .child(div().id("b").flex_row().w(px(100)).child(div().id("item").whitespace_nowrap().min_w(px(0)).child(text)));
    });
    // The size and line height must match those set on the tree above, or the width measured here
    // would not be the one the layout used.
    TextStyle style;
    style.size = 14;
    style.line_height = 18;
    const float natural = window.window().text_system().line_width(text, style);
    // The text has to be wider than the row, otherwise nothing would need to shrink and the two
    // rows could not be told apart.
    ASSERT_GT(natural, 100);
    // The first item keeps the text's full width and sticks out of its row; the second is cut down
    // to the row's 100 px.
    EXPECT_NEAR(bounds_of(window, "a/item")[2], natural, 0.01);
    EXPECT_FLOAT_EQ(bounds_of(window, "b/item")[2], 100);
}

// The left inset places the thumb's left edge at the fraction, and a negative margin of half the
// thumb's width moves its centre there. With the track at x = 20 and 200 wide: 20 + 150 − 8 = 162
// for the edge, 170 for the centre.
TEST(Layout, AbsoluteThumbIsCentredOnItsFraction) {
    TestApp app;
    TestWindow window = open_tree(app, {400, 100}, [](Window&, App&) {
        return div().p(20).child(
            div().id("track").relative_position().w(px(200)).h(px(18)).child(
                div().id("thumb").absolute().left(percent(75)).top(px(1)).ml(-8).w(px(16)).h(px(16))));
    });
    Box track = bounds_of(window, "track");
    Box thumb = bounds_of(window, "track/thumb");
    EXPECT_FLOAT_EQ(thumb[0] + thumb[2] / 2, track[0] + 0.75 * track[2]);
    EXPECT_FLOAT_EQ(thumb[1], track[1] + 1);
    // A 100 % × 100 % absolute child covers its parent.
    TestWindow cover = open_tree(app, {400, 100}, [](Window&, App&) {
        // The parent's 4 px padding is there on purpose: an absolute child is sized and placed by
        // the padding box, so the padding must not make it smaller. The box has no border, which
        // is why the two bounds can be equal.
        return div().p(10).child(div().id("box").relative_position().w(px(120)).h(px(30)).p(4).child(
            div().id("probe").absolute().top(px(0)).left(px(0)).size_full()));
    });
    EXPECT_EQ(bounds_of(cover, "box/probe"), bounds_of(cover, "box"));
}

TEST(Layout, GridColumnsFollowTheContentWidth) {
    struct Case {
        float width;
        int columns;
    };
    // The two widths lie on either side of the 520 px threshold used in the builder below, so a
    // single pixel changes the number of columns.
    for (const Case& c : {Case{519, 2}, Case{520, 3}}) {
        SCOPED_TRACE(c.width);
        TestApp app;
        TestWindow window = open_tree(app, {1000, 800}, [&](Window&, App&) {
            // The builder picks the column count from the width, and the checks use the count
            // written in the case; the two must agree for the expected positions to hold.
            const int n = c.width >= 520 ? 3 : 2;
            std::vector<AnyElement> cards;
            // Card 0 has no height of its own and stretches to its row.
            for (int i = 0; i < 6; ++i) {
                // Card 1 is the tallest at 120 and sets the first row's height for both column
                // counts, since it is in that row either way. The builder comes in as an rvalue
                // and has to be moved on to the next call.
                cards.push_back(div().id(i).when(i > 0, [&](Div&& d) { return std::move(d).h(px(i == 1 ? 120 : 100)); }));
            }
            return div().w(px(c.width)).child(div().id("grid").grid_cols(n).gap(16).children(std::move(cards)));
        });
        // Gaps are taken off before the width is divided: (520 − 32) / 3 ≈ 162.67 for three
        // columns, (519 − 16) / 2 = 251.5 for two.
        const double column = (c.width - 16.0 * (c.columns - 1)) / c.columns;
        for (int i = 0; i < 6; ++i) {
            Box card = bounds_of(window, "grid/" + std::to_string(i));
            EXPECT_NEAR(card[0], (i % c.columns) * (column + 16), 0.01) << i;
            EXPECT_NEAR(card[2], column, 0.01) << i;
        }
        // The first row is as tall as its tallest card.
        EXPECT_FLOAT_EQ(bounds_of(window, "grid/" + std::to_string(c.columns))[1], 120 + 16);
        // Card 0 stretches to the 120 px of card 1, while card 2 keeps its explicit 100. With
        // three columns card 2 shares that first row, so this also shows that stretching leaves a
        // set height alone.
        EXPECT_FLOAT_EQ(bounds_of(window, "grid/0")[3], 120);
        EXPECT_FLOAT_EQ(bounds_of(window, "grid/2")[3], 100);
    }
}

TEST(Layout, FlexRowJustifiesAlignsWrapsAndClampsItems) {
    TestApp app;
    TestWindow window = open_tree(app, {500, 300}, [](Window&, App&) {
        return div().flex_col()
            .child(div().id("between").flex_row().w(px(300)).h(px(40)).justify_between().items_center()
                       .child(div().id("a").w(px(50)).h(px(10)))
                       .child(div().id("b").w(px(50)).h(px(20)))
                       .child(div().id("c").w(px(50)).h(px(30)).self_align(Align::End)))
            .child(div().id("wrap").flex_row().flex_wrap().w(px(200)).gap_x(10).gap_y(5)
                       .child(div().id("0").w(px(90)).h(px(10)))
                       .child(div().id("1").w(px(90)).h(px(10)))
                       .child(div().id("2").w(px(90)).h(px(10))))
            .child(div().id("grow").flex_row().w(px(300)).h(px(10))
                       .child(div().id("x").flex_grow(1).max_w(px(60)))
                       .child(div().id("y").flex_grow(1)));
    });
    // Three 50 px items leave 150 px, split into two gaps of 75, so the second starts at 50 + 75 =
    // 125. It is centred at (40 − 20) / 2 = 10.
    EXPECT_EQ(bounds_of(window, "between/b"), (Box{125, 10, 50, 20}));
    // The item's own alignment overrides the row's centring: it ends at the bottom, 40 − 30 = 10,
    // where centring would give 5.
    EXPECT_EQ(bounds_of(window, "between/c"), (Box{250, 10, 50, 30}));
    // Two items and a gap take 190 of the 200 px; a third would need 290 and goes to a second
    // line. That line starts at 40 + 10 + 5 = 55, the row's top plus the first line and the
    // vertical gap.
    EXPECT_EQ(bounds_of(window, "wrap/1"), (Box{100, 40, 90, 10}));
    EXPECT_EQ(bounds_of(window, "wrap/2"), (Box{0, 55, 90, 10}));
    // An equal split would give both items 150. The first is held at its maximum of 60, and the
    // space it cannot use must go to the second rather than stay empty: 300 − 60 = 240.
    EXPECT_EQ(bounds_of(window, "grow/x")[2], 60);
    EXPECT_EQ(bounds_of(window, "grow/y")[2], 240);
}

TEST(Layout, InsetsPercentagesMarginsAndOverflowingRows) {
    TestApp app;
    TestWindow window = open_tree(app, {600, 400}, [](Window&, App&) {
        return div().flex_col()
            .child(div().id("box").relative_position().w(px(200)).h(px(100)).border(2).p(10)
                       .child(div().id("br").absolute().right(px(5)).bottom(px(10)).w(px(20)).h(px(20)))
                       .child(div().id("stretch").absolute().left(px(0)).right(percent(50)).top(px(0)).h(px(4)))
                       .child(div().id("half").w(percent(50)).h(percent(25))))
            .child(div().id("neg").flex_row().w(px(300)).h(px(10))
                       .child(div().id("a").w(px(100)))
                       .child(div().id("b").w(px(100)).ml(-20)))
            .child(div().id("col").flex_col().justify_center().items_center().w(px(100)).h(px(100))
                       .child(div().id("c").w(px(40)).h(px(20))))
            .child(div().id("tight").flex_row().justify_end().w(px(100)).h(px(10))
                       .child(div().id("wide").w(px(150)).flex_shrink_0()));
    });
    // Insets count from the padding box; percentages of a child from the parent's content box.
    EXPECT_EQ(bounds_of(window, "box/br"), (Box{173, 68, 20, 20}));
    // The 2 px border leaves a padding box of 196 x 96 at (2, 2). A right inset of 50 % is 98, and
    // with left at 0 and no width set, the remaining 98 becomes the width.
    EXPECT_EQ(bounds_of(window, "box/stretch"), (Box{2, 2, 98, 4}));
    // The content box is 200 − 2 · 12 = 176 wide and 100 − 24 = 76 high, so half and a quarter of
    // it give 88 x 19.
    EXPECT_EQ(bounds_of(window, "box/half"), (Box{12, 12, 88, 19}));
    // The negative margin pulls the second item back over the first: 100 − 20 = 80. Neither item
    // has a height, so both stretch to the row's 10 px.
    EXPECT_EQ(bounds_of(window, "neg/b"), (Box{80, 100, 100, 10}));
    // The column starts at 100 + 10 = 110, below the two blocks before it. Centred on both axes,
    // the item sits at (100 − 40) / 2 = 30 and 110 + (100 − 20) / 2 = 150.
    EXPECT_EQ(bounds_of(window, "col/c"), (Box{30, 150, 40, 20}));
    // An end-packed row too narrow for its item overflows at its start.
    EXPECT_EQ(bounds_of(window, "tight/wide"), (Box{-50, 210, 150, 10}));
}

TEST(Layout, RelativeInsetsMoveTheBoxButNotItsSiblings) {
    TestApp app;
    TestWindow window = open_tree(app, {600, 400}, [](Window&, App&) {
        return div().flex_col().w(px(400)).h(px(200)).p(10)
            .child(div().id("moved").relative_position().left(px(7)).top(percent(10)).w(px(50)).h(px(20))
                       .child(div().id("inner").w(px(10)).h(px(10))))
            .child(div().id("next").w(px(50)).h(px(20)))
            .child(div().id("back").relative_position().right(px(5)).bottom(px(3)).w(px(50)).h(px(20)))
            .child(div().id("both").relative_position().left(px(4)).right(px(100)).top(px(2)).bottom(px(100))
                       .w(px(50)).h(px(20)))
            .child(div().id("still").relative_position().w(px(50)).h(px(20)));
    });
    // Percentages of the parent's content box (380 x 180); left and top win over right and bottom.
    EXPECT_EQ(bounds_of(window, "moved"), (Box{17, 28, 50, 20}));
    // The parent's place in the flow is (10, 10); left adds 7 and top adds 10 % of 180 = 18. The
    // child has no inset of its own and moves along with its parent.
    EXPECT_EQ(bounds_of(window, "moved/inner"), (Box{17, 28, 10, 10}));
    // This sibling is placed as if the box before it had not moved: 10 + 20 = 30.
    EXPECT_EQ(bounds_of(window, "next"), (Box{10, 30, 50, 20}));
    // Right and bottom move the box the opposite way from left and top: from its place at (10, 50)
    // to 10 − 5 and 50 − 3.
    EXPECT_EQ(bounds_of(window, "back"), (Box{5, 47, 50, 20}));
    // From its place at (10, 70) only left 4 and top 2 count; the opposing insets of 100 are
    // ignored and do not resize the box.
    EXPECT_EQ(bounds_of(window, "both"), (Box{14, 72, 50, 20}));
    EXPECT_EQ(bounds_of(window, "still"), (Box{10, 90, 50, 20}));
}

TEST(Layout, AspectRatioGivesTheOpenSize) {
    TestApp app;
    TestWindow window = open_tree(app, {600, 600}, [](Window&, App&) {
        return div().flex_col()
            // In a stretching row: the height follows the width, not the row.
            .child(div().id("row").flex_row().w(px(600)).h(px(120))
                       .child(div().id("video").w(px(160)).aspect_ratio(16.f / 9))
                       .child(div().id("by-height").h(px(50)).aspect_ratio(2))
                       .child(div().id("grown").flex_1().aspect_ratio(4)))
            // A block child takes the full width, the height follows.
            .child(div().id("block").w(px(200)).child(div().id("wide").aspect_ratio(2)))
            .child(div().id("grid").grid_cols(2).w(px(300)).gap(10)
                       .child(div().id("0").aspect_square())
                       .child(div().id("1").aspect_square()))
            .child(div().id("abs").relative_position().w(px(400)).h(px(10))
                       .child(div().id("band").absolute().left(px(0)).right(px(0)).top(px(0)).aspect_ratio(8)));
    });
    // The ratio is width over height: 160 / (16 / 9) = 90, where plain stretching would give the
    // row's 120. With only a height given it works the other way: 50 · 2 = 100.
    EXPECT_EQ(bounds_of(window, "row/video"), (Box{0, 0, 160, 90}));
    EXPECT_EQ(bounds_of(window, "row/by-height"), (Box{160, 0, 100, 50}));
    // A grown item's height follows its final width.
    EXPECT_EQ(bounds_of(window, "row/grown"), (Box{260, 0, 340, 85}));
    // The child takes its parent's 200 px and derives a height of 100 from it. The parent has no
    // height of its own and grows with it, which is why the grid below starts at 120 + 100 = 220.
    EXPECT_EQ(bounds_of(window, "block/wide"), (Box{0, 120, 200, 100}));
    // Columns are (300 − 10) / 2 = 145 wide, and a square cell makes the row as high.
    EXPECT_EQ(bounds_of(window, "grid/1"), (Box{155, 220, 145, 145}));
    // Left and right at 0 fix the width at 400, and the ratio of 8 gives 50. The height exceeds
    // the parent's 10 px, as the parent does not limit an absolute child. The top is 220 + 145 =
    // 365.
    EXPECT_EQ(bounds_of(window, "abs/band"), (Box{0, 365, 400, 50}));
}

TEST(Layout, RemsFollowTheWindowRemSize) {
    for (float rem : {16.f, 20.f}) {
        SCOPED_TRACE(rem);
        TestApp app;
        TestWindow window = open_tree(app, {600, 200}, [](Window&, App&) {
            // The maximum of 11 rem lies just above the width of 10 rem, so it would cut the box
            // if the two were resolved against different rem sizes.
            return div().flex_col()
                .child(div().id("box").w(rems(10)).h(rems(2)).max_w(rems(11)))
                .child(div().id("label").text_size(rems(0.75)).line_height(percent(150)).child("Rem text"));
        });
        // The rem size changes after the tree has been opened, so the values checked below must
        // come from the layout done by settle() and not from lengths resolved earlier.
        window.window().set_rem_size(rem);
        window.settle();
        EXPECT_EQ(bounds_of(window, "box"), (Box{0, 0, 10 * rem, 2 * rem}));
        auto runs = window.scene().all<GlyphRun>();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_FLOAT_EQ(runs[0]->style.size, 0.75f * rem);
        // The line height is a percentage of the label's own text size: 1.5 · 0.75 = 1.125 rem, or
        // 18 px at a rem of 16.
        EXPECT_FLOAT_EQ(runs[0]->style.line_height, 1.125f * rem);
        EXPECT_FLOAT_EQ(bounds_of(window, "label")[3], 1.125f * rem);
    }
}

TEST(Layout, BuildersSurviveReassignmentInLoops) {
    TestApp app;
    TestWindow window = open_tree(app, {400, 100}, [](Window&, App&) {
        auto row = div().id("row").flex_row().shadow({{black(), {0, 1}, 2, 0}});
        // The result of child() is assigned back to the very object it was called on. The shadow
        // and the children gathered so far must survive that in each pass.
        for (int i = 0; i < 3; ++i) row = std::move(row).child(div().id(i).w(px(10)).h(px(10)));
        auto icon = svg().path("icons/x.svg").shadow({{black(), {0, 1}, 2, 0}});
        icon = std::move(icon).size(px(12));
        return std::move(row).child(std::move(icon));
    });
    EXPECT_EQ(bounds_of(window, "row/2"), (Box{20, 0, 10, 10}));
    const base::JsonValue* children = find_dump_node(window.dump(), "row")->find("children");
    // Three boxes from the loop plus the icon added last; the icon's node in the dump carries its
    // path as text.
    ASSERT_EQ(children->as_array()->size(), 4u);
    EXPECT_EQ(*children->as_array()->back().as_object()->find("text")->as_string(), "icons/x.svg");
    EXPECT_EQ(window.scene().all<Shadow>().size(), 1u);
}

TEST(Layout, BaselineAlignmentLinesUpTheFirstLines) {
    TestApp app;
    TestWindow window = open_tree(app, {400, 100}, [](Window&, App&) {
        return div().flex_row().items_baseline().gap(8)
            .child(div().text_size(12).line_height(16).child("small"))
            .child(div().text_size(24).line_height(30).child("Large"))
            .child(div().pt(5).text_size(13).line_height(18).child(div().child("padded")));
    });
    auto runs = window.scene().all<GlyphRun>();
    ASSERT_EQ(runs.size(), 3u);
    // A run's origin is the top of its line box. The glyphs' ascent and descent are centred in the
    // line height, so the baseline is half the spare height plus the ascent below the origin.
    auto baseline = [](const GlyphRun* r) {
        return r->origin.y + (r->line_height - r->line.ascent - r->line.descent) / 2 + r->line.ascent;
    };
    EXPECT_NEAR(baseline(runs[0]), baseline(runs[1]), 0.01);
    // The third item's text sits in a nested box below a 5 px padding, so its baseline has to be
    // found through the child and include that offset.
    EXPECT_NEAR(baseline(runs[2]), baseline(runs[1]), 0.01);
    // Guards against a plain top alignment: the smaller text must start lower for the baselines to
    // meet.
    EXPECT_GT(runs[0]->origin.y, runs[1]->origin.y);
}

TEST(Layout, TextWrapsWithinTheWidthAndSetsTheHeight) {
    TestApp app;
    TestWindow window = open_tree(app, {400, 300}, [](Window&, App&) {
        return div().w(px(120)).text_size(12).line_height(16)
            .child(div().id("para").child("several short words that have to wrap onto more lines"));
    });
    Box para = bounds_of(window, "para");
    EXPECT_EQ(para[2], 120);
    // At least three lines of 16 px, and a whole number of them. The exact count depends on the
    // font's metrics and is left open.
    EXPECT_GE(para[3], 48);
    EXPECT_EQ(std::fmod(para[3], 16.0), 0);
    for (const GlyphRun* run : window.scene().all<GlyphRun>()) EXPECT_LE(run->line.width, 120.5);
}

// Nested columns around a wrapping leaf: at any depth the leaf gets the same box, is never
// asked for a min-content height (one cached answer serves both kinds), and the number of
// measurements stays the same.
TEST(Layout, NestedColumnsMeasureTheirLeafAsOftenAtAnyDepth) {
    const auto column = [] {
        Style s;
        s.display = Display::Flex;
        s.direction = FlexDirection::Column;
        return s;
    }();
    const auto row = [] {
        Style s;
        s.display = Display::Flex;
        return s;
    }();
    const Style leaf;
    std::vector<std::size_t> calls;
    for (int depth : {1, 2, 4, 8}) {
        // A new engine for each depth, so the count read at the end covers this tree alone.
        LayoutEngine engine;
        bool min_content_height = false;
        // 30 px a word, 10 words, lines of 16 px: as wide as allowed, down to one word.
        const LayoutId text = engine.add_leaf(leaf, [&](KnownSize known, AvailableSpace aw, AvailableSpace ah) {
            // The flag adds up over all calls; a single min-content height request at any point
            // leaves it set.
            min_content_height = min_content_height || ah.kind == AvailableSpace::Kind::MinContent;
            float width = 300;
            // A width already decided by the layout comes first. Otherwise min-content means one
            // word, and a definite space caps the natural 300 px of ten words; with no limit the
            // text stays on one line.
            if (known.width) width = *known.width;
            else if (aw.kind == AvailableSpace::Kind::MinContent) width = 30;
            else if (aw.is_definite()) width = std::min(width, aw.value);
            // At least one word goes on a line even when the width is below 30, which also keeps
            // the division below from having a zero divisor.
            const float per_line = std::max(1.f, std::floor(width / 30));
            return Size{width, known.height.value_or(16 * std::ceil(10 / per_line))};
        });
        LayoutId inner = engine.add_node(row, {text});
        for (int d = 0; d < depth; ++d) inner = engine.add_node(column, {inner});
        // At 100 px wide a line holds floor(100 / 30) = 3 words, so ten words need four lines: 4 ·
        // 16 = 64.
        engine.compute(inner, {100, 400});
        const Bounds b = engine.bounds(text);
        EXPECT_EQ(b.size.width, 100) << depth;
        EXPECT_EQ(b.size.height, 64) << depth;  // three words a line, four lines
        EXPECT_FALSE(min_content_height) << depth;
        calls.push_back(engine.measure_calls());
    }
    // Equal counts for 1, 2, 4 and 8 columns mean that a level of nesting adds no measuring of the
    // leaf; measuring twice per level would double the count with each one.
    for (std::size_t c : calls) EXPECT_EQ(c, calls.front());
}

// An engine keeps its nodes' storage from one frame to the next. Trees of other shapes laid
// out in it before, larger or smaller, with leaves where this tree has boxes and boxes where
// it has leaves, or the same shape with other contents, leave nothing behind: each tree gets
// the boxes it gets in a fresh engine.
TEST(Layout, ReusedNodesLayOutAsFreshOnes) {
    const auto styled = [](auto set) {
        Style s;
        set(s);
        return s;
    };
    const Style plain;
    const Style row = styled([](Style& s) { s.display = Display::Flex, s.column_gap = 4, s.padding = Edges<float>::all(2); });
    const Style column = styled([](Style& s) { s.display = Display::Flex, s.direction = FlexDirection::Column; });
    const Style wrapping = styled([](Style& s) { s.display = Display::Flex, s.wrap = true, s.width = px(100); });
    const Style grow = styled([](Style& s) { s.grow = 1; });
    const Style fixed = styled([](Style& s) { s.width = px(30), s.height = px(20), s.shrink = 0; });
    // No size is set here, so the box has to be worked out from the insets and its content, a path
    // the other styles do not take.
    const Style absolute = styled([](Style& s) {
        s.position = Position::Absolute, s.inset.left = px(5), s.inset.top = px(6), s.inset.bottom = px(7);
    });
    const Style grid = styled([](Style& s) { s.display = Display::Grid, s.grid_columns = 3, s.column_gap = 2; });
    // A text of `words` words of 20 px on lines of 10 px.
    const auto text = [&](LayoutEngine& e, int words) {
        // The word count is captured by value because the engine calls this function during
        // compute(), after text() has returned.
        return e.add_leaf(plain, [words](KnownSize known, AvailableSpace aw, AvailableSpace) {
            float width = 20.f * float(words);
            if (known.width) width = *known.width;
            else if (aw.kind == AvailableSpace::Kind::MinContent) width = 20;
            else if (aw.is_definite()) width = std::min(width, aw.value);
            const float per_line = std::max(1.f, std::floor(width / 20));
            return Size{width, known.height.value_or(10 * std::ceil(float(words) / per_line))};
        });
    };
    struct Case {
        const char* name;
        std::function<LayoutId(LayoutEngine&)> build;
    };
    const std::vector<Case> cases = {
        {"a row of texts and a growing box",
         [&](LayoutEngine& e) {
             return e.add_node(row, {text(e, 3), e.add_node(grow, {}), text(e, 9), e.add_node(fixed, {})});
         }},
        {"the first tree's shape with other texts, asked the same ways",
         [&](LayoutEngine& e) {
             // Only the word counts differ from the first tree, 6 and 2 instead of 3 and 9. A
             // measurement kept from that tree under the same node and the same question would
             // give a wrong width here.
             return e.add_node(row, {text(e, 6), e.add_node(grow, {}), text(e, 2), e.add_node(fixed, {})});
         }},
        {"boxes where the first tree has texts",
         [&](LayoutEngine& e) {
             const LayoutId inner = e.add_node(column, {e.add_node(fixed, {}), text(e, 2)});
             return e.add_node(column, {inner, e.add_node(row, {text(e, 5)}), e.add_node(fixed, {})});
         }},
        {"a wrapping row with an absolute child",
         [&](LayoutEngine& e) {
             std::vector<LayoutId> items;
             // Three 30 px boxes fit in the 100 px row, so seven make lines of 3, 3 and 1. The
             // absolute child added after them takes no place in a line.
             for (int k = 0; k < 7; ++k) items.push_back(e.add_node(fixed, {}));
             items.push_back(e.add_node(absolute, {text(e, 4)}));
             return e.add_node(column, {e.add_node(wrapping, items)});
         }},
        {"a grid of texts",
         [&](LayoutEngine& e) {
             std::vector<LayoutId> cells;
             // Cells of 1 to 8 words in three columns give rows of 3, 3 and 2 cells, with texts
             // that need different numbers of lines.
             for (int k = 0; k < 8; ++k) cells.push_back(text(e, k + 1));
             return e.add_node(grid, cells);
         }},
        {"one text", [&](LayoutEngine& e) { return text(e, 30); }},
    };
    const Size window{240, 160};
    const auto laid_out = [&](LayoutEngine& engine, const Case& c) {
        // Clearing comes before building, so ids start again from 0 and the loop below reads this
        // tree's nodes only. The boxes of all nodes are returned, not just the root's, so a
        // leftover deep in the tree shows up in the comparison.
        engine.clear();
        const LayoutId root = c.build(engine);
        engine.compute(root, window);
        std::vector<Bounds> boxes;
        for (LayoutId id = 0; id < engine.node_count(); ++id) boxes.push_back(engine.bounds(id));
        return boxes;
    };
    for (const Case& c : cases) {
        LayoutEngine fresh;
        const std::vector<Bounds> expected = laid_out(fresh, c);
        // Every other tree before it, once in the list's order and once the other way round.
        for (const bool reversed : {false, true}) {
            LayoutEngine reused;
            for (std::size_t k = 0; k < cases.size(); ++k) {
                // Both directions matter because the state left behind depends on which tree came
                // last and how large the earlier ones were.
                const Case& other = cases[reversed ? cases.size() - 1 - k : k];
                // Cases are told apart by address, which works since both names refer to elements
                // of the same vector. The boxes are dropped; only what the run leaves in the
                // engine counts.
                if (&other != &c) (void)laid_out(reused, other);
            }
            EXPECT_EQ(laid_out(reused, c), expected) << c.name << (reversed ? ", after the others reversed" : "");
            // The same tree directly after itself is the case where kept answers match most
            // closely; it must still give the same boxes.
            EXPECT_EQ(laid_out(reused, c), expected) << c.name << ", laid out again";
        }
    }
}

}  // namespace
}  // namespace platform::ui
