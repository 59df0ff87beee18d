/*
 * Drives a segmented control and a tab strip in a test window and checks their sizes, drawn text,
 * reactions to pointer and keys, and what a screen reader is told. A builder passed to open_tree
 * makes the widget from fixed arguments, and its handlers append the reported indices to a log
 * that the test shares through a shared_ptr. The builders keep the selection they were given, so a
 * reported pick does not move it. After simulated input a test calls settle before it reads
 * bounds, scene or dump. Nodes are found by ids joined from the widget's id and an index or tab
 * id, such as "speed/0" or "doc-tabs-p1/close".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "platform/ui/action.hpp"
#include "platform/ui/keymap.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/segmented.hpp"
#include "ui/widgets/tab_strip.hpp"
#include "widget_window.hpp"

namespace tabs_test {
// An action type of the test's own, so that the shortcut test can bind a key to it and listen for
// it without relying on an action of the application.
LUMORA_ACTIONS(tabs_test, CloseDocument)
}  // namespace tabs_test

namespace ui::components {
namespace {

using namespace ui::widgets::testing;
using namespace std::chrono_literals;
namespace pui = platform::ui;
using segmented::Segment;
using segmented::SegmentedControl;

Segment label(const char* text) {
    return {text, std::nullopt, std::nullopt};
}
Segment icon_label(const char* text) {
    return {text, std::nullopt, "film"};
}
// Has no text at all, so the tip is the only wording from which such a segment can get its
// accessible name.
Segment icon_only(const char* tip) {
    return {std::nullopt, tooltip::Tip{tip, {}, {}, {}}, "film"};
}

// The tight form takes 6 off each estimate, and an icon adds 22 to a label. Three labels need 3 ×
// 48 + 8 = 152, or 3 × 42 + 8 = 134 when tight, so the 8 around them does not shrink.
TEST(Segmented, EstimatesAndTrackMinimums) {
    const std::vector<Segment> three = {label("A"), label("B"), label("C")};
    EXPECT_EQ(segmented::segment_estimate(label("A"), false), 48);
    EXPECT_EQ(segmented::segment_estimate(label("A"), true), 42);
    EXPECT_EQ(segmented::track_min_width(three, false, false), 152);
    EXPECT_EQ(segmented::track_min_width(three, true, false), 134);
    EXPECT_EQ(segmented::segment_estimate(icon_label("A"), false), 70);
    EXPECT_EQ(segmented::segment_estimate(icon_label("A"), true), 64);
    EXPECT_EQ(segmented::segment_estimate(icon_only("Film"), false), 40);
    EXPECT_EQ(segmented::segment_estimate(icon_only("Film"), true), 34);
    // With the last flag set the widest segment decides instead of the sum: the icon label's 70
    // plus the 4 that an empty track takes gives 74.
    EXPECT_EQ(segmented::track_min_width({label("A"), label("B"), icon_label("C"), icon_only("D")},
                                         false, true),
              74);
    EXPECT_EQ(segmented::track_min_width({}, false, false), 4);
}

// A full-width track whose equal shares would shorten a label gives each segment its content
// and a share of the rest, with less side padding where the room is tight; one whose labels all
// fit keeps equal shares.
TEST(Segmented, FullWidthSegmentsShowTheirLabelsWholeWhereTheTrackHasRoom) {
    const struct {
        std::vector<const char*> labels;
        bool equal;
    } cases[] = {
        {{"Fit", "Fill frame", "Custom"}, true},
        {{"Einpassen", "Bild füllen", "Eigene"}, false},
        {{"Illesztés", "Keret kitöltése", "Egyéni"}, false},
    };
    // All three cases use the same 254 px track, so the length of the labels alone decides between
    // equal and unequal shares. The builder captures by reference, which holds because the window
    // ends with the loop pass that owns the labels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels[1]);
        WidgetApp w;
        pui::TestWindow window = open_tree(w, {400, 100}, [&](pui::Window&, pui::App&) {
            SegmentedControl control = SegmentedControl("fit").full_width().selected(0);
            for (const char* text : c.labels) control = std::move(control).segment(label(text));
            return pui::div().w(pui::px(254)).child(std::move(control));
        });
        window.settle();
        // The search below wants the exact string, so a label drawn in a shortened form counts as
        // absent.
        const std::vector<std::string> drawn = drawn_texts(window);
        for (const char* text : c.labels)
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), text), drawn.end()) << text;
        // bounds_of gives x, y, width and height in that order; index 2 is the width.
        const float first = bounds_of(window, "fit/0")[2];
        // Shares of 254 px need not be whole numbers, so widths within a hundredth of a pixel
        // count as equal.
        const bool equal = std::abs(bounds_of(window, "fit/1")[2] - first) < 0.01f &&
                           std::abs(bounds_of(window, "fit/2")[2] - first) < 0.01f;
        EXPECT_EQ(equal, c.equal);
    }
}

struct Picks {
    std::vector<std::size_t> changes;
};

// Opens a control of two text segments and one icon segment. The handler logs the index and leaves
// the selection alone, so the control still shows the selected value passed here after a pick.
pui::TestWindow segmented_window(WidgetApp& w, std::shared_ptr<Picks> picks, std::size_t selected,
                                 bool handler = true) {
    return open_tree(w, {400, 100}, [picks, selected, handler](pui::Window&, pui::App&) {
        SegmentedControl control = SegmentedControl("speed")
                                       .name("Accuracy")
                                       .selected(selected)
                                       .segment(label("Fast"))
                                       .segment(label("Balanced"))
                                       .segment(icon_only("Accurate"));
        if (handler) {
            // The closure owns a share of the log, so the log lives as long as the window can
            // still call the handler.
            control = std::move(control).on_change(
                [picks](std::size_t i, pui::Window&, pui::App&) { picks->changes.push_back(i); });
        }
        return pui::div().p(20).flex_row().child(std::move(control));
    });
}

// An empty list means the key caused no change: a step past either end, an arrow with shift, or
// tab. A selection of 9 lies beyond the three segments, and left from there lands on the last one,
// 2, not on 8.
TEST(Segmented, KeysAtTheEndsAndWithShiftPassAndRightStepsOnce) {
    const struct {
        std::size_t selected;
        const char* keys;
        std::vector<std::size_t> changes;
    } cases[] = {
        {0, "right", {1}}, {2, "right", {}}, {0, "left", {}},  {1, "shift-right", {}},
        {1, "home", {0}},  {0, "end", {2}},  {9, "left", {2}}, {1, "tab", {}},
    };
    for (const auto& c : cases) {
        WidgetApp w;
        auto picks = std::make_shared<Picks>();
        pui::TestWindow window = segmented_window(w, picks, c.selected);
        click(window, "speed/0");  // focuses; picks 0 unless it is selected
        window.settle();
        // With 1 selected, the click above has already logged a 0. Without this clearing, the home
        // case would read {0, 0} where {0} is expected.
        picks->changes.clear();
        ASSERT_TRUE(window.simulate_keystrokes(c.keys));
        window.settle();
        EXPECT_EQ(picks->changes, c.changes) << c.selected << " " << c.keys;
    }
}

// Segment 1 is selected, so pressing it must give the focus but log nothing. Pressing 2 logs a
// change, yet 2 stays unselected in the dump because the builder goes on passing 1.
TEST(Segmented, PressingTheSelectedSegmentOnlyFocusesAndAScreenReaderFindsTheNamedGroup) {
    WidgetApp w;
    auto picks = std::make_shared<Picks>();
    pui::TestWindow window = segmented_window(w, picks, 1);
    click(window, "speed/1");
    window.settle();
    EXPECT_TRUE(picks->changes.empty());
    EXPECT_TRUE(window.window().focused().has_value());
    click(window, "speed/2");
    window.settle();
    EXPECT_EQ(picks->changes, std::vector<std::size_t>{2});
    // An icon segment is named by its tooltip; the group by its name.
    const base::JsonObject* accurate = find_node(window.dump(), "speed/2");
    EXPECT_EQ(pui::dump_accessible_text(accurate, "role"), "radio button");
    EXPECT_EQ(pui::dump_accessible_text(accurate, "label"), "Accurate");
    EXPECT_EQ(pui::dump_accessible_flag(accurate, "selected"), false);  // the caller keeps 1
    const base::JsonObject* group = find_node(window.dump(), "speed");
    EXPECT_EQ(pui::dump_accessible_text(group, "role"), "radio group");
    EXPECT_EQ(pui::dump_accessible_text(group, "label"), "Accuracy");
}

TEST(Segmented, TheSelectedSegmentHasHairlineShadowsInLightOnly) {
    for (bool dark : {false, true}) {
        WidgetApp w(dark);
        auto picks = std::make_shared<Picks>();
        pui::TestWindow window = segmented_window(w, picks, 0);
        // Parks the pointer in the far corner of the 400 × 100 window, so no hover look mixes into
        // the shadows and fills examined below.
        window.simulate_mouse_move({395, 95});
        window.settle();
        // Counts the shadows of the whole scene, so any other shadow drawn in this window would
        // break the test too.
        EXPECT_EQ(window.scene().all<pui::Shadow>().size(), dark ? 0u : 2u);
        // The fill is looked for in both themes. It shows that a dark scene without shadows still
        // draws the selected segment.
        bool selected_fill = false;
        for (const pui::Quad* q : window.scene().all<pui::Quad>())
            selected_fill |= q->background.solid == theme_colours(w.app()).glass_fill;
        EXPECT_TRUE(selected_fill);
    }
}

// Selecting and closing are logged apart, so a test can tell that a click on the close slot did
// not also select the tab.
struct TabCalls {
    std::vector<std::size_t> selects, closes;
};

// Opens a strip of count tabs with ids from p0 and titles from "Project 1", so id p1 goes with
// "Project 2". Tab 1 is the one marked as modified. Everything is captured by value because the
// builder may run again after this function has returned.
pui::TestWindow strip_window(WidgetApp& w, std::shared_ptr<TabCalls> calls, std::size_t count,
                             std::size_t selected, bool handlers = true, float width = 800) {
    return open_tree(w, {width, 100}, [=](pui::Window&, pui::App&) {
        tabs::TabStrip strip = tabs::TabStrip("doc-tabs").selected(selected);
        for (std::size_t i = 0; i < count; ++i)
            strip = std::move(strip).tab(
                {"p" + std::to_string(i), "Project " + std::to_string(i + 1), i == 1});
        if (handlers) {
            strip =
                std::move(strip)
                    .on_select(tabs::tab_handler([calls](std::size_t i, pui::Window&, pui::App&) {
                        calls->selects.push_back(i);
                    }))
                    .on_close(tabs::tab_handler([calls](std::size_t i, pui::Window&, pui::App&) {
                        calls->closes.push_back(i);
                    }));
        }
        return pui::div().w_full().child(std::move(strip));
    });
}

// Looks for a sprite whose left edge falls in the half-open span from the slot's x to x + width.
// Height is not compared, which is enough while the tabs sit in a single row.
bool icon_shown(const pui::TestWindow& window, std::string_view tab) {
    const auto slot = bounds_of(window, std::string(tab) + "/close");
    for (const pui::MonoSprite* s : window.scene().all<pui::MonoSprite>())
        if (s->bounds.origin.x >= slot[0] && s->bounds.origin.x < slot[0] + slot[2]) return true;
    return false;
}

// The dot has no sprite; it is a quad 8 px wide that starts exactly at the dot node's x. The
// comparison is exact, so a dot of another width would be reported as not shown.
bool dot_shown(const pui::TestWindow& window, std::string_view tab) {
    const auto dot = bounds_of(window, std::string(tab) + "/close/dot");
    for (const pui::Quad* q : window.scene().all<pui::Quad>())
        if (q->bounds.origin.x == dot[0] && q->bounds.size.width == 8) return true;
    return false;
}

TEST(TabStrip, TheCloseSlotShowsTheDotOrTheCrossByHoverAndSelection) {
    WidgetApp w;
    auto calls = std::make_shared<TabCalls>();
    // Tab 0 selected and saved, tab 1 modified, tab 2 plain.
    pui::TestWindow window = strip_window(w, calls, 3, 0);
    // Keeps the pointer off the strip, so the first four checks see the state that comes from
    // selection and modification alone: a cross on the selected tab, a dot on the modified one,
    // nothing on the plain one.
    window.simulate_mouse_move({790, 90});
    window.settle();
    EXPECT_TRUE(icon_shown(window, "doc-tabs-p0"));
    EXPECT_FALSE(icon_shown(window, "doc-tabs-p1"));
    EXPECT_TRUE(dot_shown(window, "doc-tabs-p1"));
    EXPECT_FALSE(icon_shown(window, "doc-tabs-p2"));
    for (const char* tab : {"doc-tabs-p1", "doc-tabs-p2"}) {
        window.simulate_mouse_move(centre_of(window, std::string(tab) + "/label"));
        window.settle();
        EXPECT_TRUE(icon_shown(window, tab)) << tab;
    }
    // The loop ended with the pointer over p2, so it has to return to p1 to show that hovering
    // replaces the dot with the cross instead of adding to it.
    window.simulate_mouse_move(centre_of(window, "doc-tabs-p1/label"));
    window.settle();
    EXPECT_FALSE(dot_shown(window, "doc-tabs-p1"));
}

// A click on the close slot must reach on_close alone, although the slot lies inside a tab whose
// label selects on click. The click on p2 then proves that selecting works in the same window.
TEST(TabStrip, TheCloseSlotIsNamedAndItsClickDoesNotSelect) {
    WidgetApp w;
    auto calls = std::make_shared<TabCalls>();
    pui::TestWindow window = strip_window(w, calls, 3, 0);
    EXPECT_EQ(pui::dump_accessible_text(find_node(window.dump(), "doc-tabs-p1/close"), "label"),
              "Close tab: Project 2");
    click(window, "doc-tabs-p1/close");
    window.settle();
    EXPECT_EQ(calls->closes, std::vector<std::size_t>{1});
    EXPECT_TRUE(calls->selects.empty());
    click(window, "doc-tabs-p2/label");
    window.settle();
    EXPECT_EQ(calls->selects, std::vector<std::size_t>{2});
    window.simulate_mouse_move(centre_of(window, "doc-tabs-p1/close"));
    window.settle();
    // Time is simulated, so resting on the slot needs an explicit step forward. The tasks that
    // this wakes must run, and a new frame be drawn, before the hover texts can be found. "Not
    // saved" is among them because p1 is the modified tab.
    w.test.advance_clock(600ms);
    w.test.run_until_parked();
    window.settle();
    const auto texts = drawn_texts(window);
    for (const char* want : {"Close tab", "Ctrl+W", "Not saved"})
        EXPECT_NE(std::ranges::find(texts, want), texts.end()) << want;
}

TEST(TabStrip, KeysSelectOnlyWithAHandlerAndManyTabsShrinkTo64) {
    {
        WidgetApp w;
        auto calls = std::make_shared<TabCalls>();
        pui::TestWindow window = strip_window(w, calls, 3, 1);
        ASSERT_TRUE(window.simulate_keystrokes("tab"));
        window.settle();
        // From tab 1, right gives 2, home gives 0 and end gives 2. The strip has to hold the focus
        // first, which the tab key above sees to.
        ASSERT_TRUE(window.simulate_keystrokes("right home end"));
        window.settle();
        EXPECT_EQ(calls->selects, (std::vector<std::size_t>{2, 0, 2}));
    }
    {
        WidgetApp w;
        auto calls = std::make_shared<TabCalls>();
        pui::TestWindow window = strip_window(w, calls, 20, 0, true, 500);
        // Twenty tabs sharing 500 px would get 25 each; they stop at 64 and need 1280 together, so
        // the strip overflows.
        EXPECT_EQ(bounds_of(window, "doc-tabs-p0")[2], 64);
        EXPECT_EQ(bounds_of(window, "doc-tabs")[3], 36);
        const auto strip = bounds_of(window, "doc-tabs");
        // Text of the overflowing tabs must not be painted beyond the strip. A glyph run passes if
        // its mask is empty, so that nothing of it shows, or if the mask ends by the strip's right
        // edge.
        for (const pui::Primitive& p : window.scene().primitives()) {
            if (!std::holds_alternative<pui::GlyphRun>(p.kind)) continue;
            ASSERT_TRUE(p.content_mask.has_value());  // clipped to the strip
            EXPECT_TRUE(p.content_mask->empty() || p.content_mask->right() <= strip[0] + strip[2]);
        }
    }
}

// The surrounding div counts the key presses that reach it. The expected 2 are right and end; the
// tab press that moves the focus into the strip adds none.
TEST(TabStripKeys, WithoutOnSelectTheKeysPassOn) {
    WidgetApp w;
    auto passed = std::make_shared<int>(0);
    pui::TestWindow window = open_tree(w, {500, 100}, [passed](pui::Window&, pui::App&) {
        return pui::div()
            .w_full()
            .on_key_down([passed](const pui::KeyDownEvent&, pui::Window&, pui::App&) { ++*passed; })
            .child(tabs::TabStrip("doc-tabs")
                       .selected(0)
                       .tab({"a", "One", false})
                       .tab({"b", "Two", false}));
    });
    ASSERT_TRUE(window.simulate_keystrokes("tab"));
    window.settle();
    ASSERT_TRUE(window.simulate_keystrokes("right end"));
    window.settle();
    EXPECT_EQ(*passed, 2);
}

// Ctrl+W, bound to the close-document action and heard on the window's root, asks to close the
// selected tab while the focus is elsewhere; a selection past the tabs asks nothing.
TEST(TabStripShortcut, CtrlWAsksToCloseTheSelectedTabWhereverTheFocusIs) {
    // Selections 3 and 9 of three tabs, and 0 of none, point at no tab. The last case has a valid
    // selection but no handler. Each of these must end with no close request and the answer false.
    const struct {
        std::size_t count, selected;
        bool handler;
        std::vector<std::size_t> closes;
    } cases[] = {
        {3, 1, true, {1}}, {3, 0, true, {0}}, {3, 2, true, {2}}, {3, 3, true, {}},
        {3, 9, true, {}},  {0, 0, true, {}},  {3, 1, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " tabs, " << c.selected << " selected");
        WidgetApp w;
        std::vector<pui::KeyBinding> bindings;
        bindings.push_back(
            std::move(*pui::KeyBinding::create("cmd-w", std::make_unique<tabs_test::CloseDocument>())));
        // The binding has to be in place before the keystroke is sent, and both spell the key as
        // "cmd-w".
        w.app().bind_keys(std::move(bindings));
        auto calls = std::make_shared<TabCalls>();
        auto answers = std::make_shared<std::vector<bool>>();
        pui::TestWindow window = open_tree(w, {800, 200}, [=](pui::Window& win, pui::App&) {
            // Stays empty in the case without a handler, and goes in that form both to the strip
            // and to close_selected_tab, which then has to answer false.
            tabs::TabHandler on_close;
            if (c.handler) {
                on_close = tabs::tab_handler(
                    [calls](std::size_t i, pui::Window&, pui::App&) { calls->closes.push_back(i); });
            }
            tabs::TabStrip strip = tabs::TabStrip("doc-tabs").selected(c.selected).on_close(on_close);
            for (std::size_t i = 0; i < c.count; ++i)
                strip = std::move(strip).tab({"p" + std::to_string(i), "Project " + std::to_string(i + 1), false});
            return pui::div()
                .size_full()
                .flex_col()
                .on_action<tabs_test::CloseDocument>(
                    [=](const tabs_test::CloseDocument&, pui::Window& w, pui::App& a) {
                        answers->push_back(tabs::close_selected_tab(c.selected, c.count, on_close, w, a));
                    })
                .child(std::move(strip))
                .child(pui::div().id("field").h(pui::px(40)).track_focus(
                    win.keyed_focus_handle("field").tab_stop(true)));
        });
        ASSERT_TRUE(window.simulate_keystrokes("tab tab"));  // past the strip to the field
        window.settle();
        ASSERT_TRUE(window.simulate_keystrokes("cmd-w"));
        window.settle();
        EXPECT_EQ(calls->closes, c.closes);
        // Comparing the whole vector also proves that one key press ran the action once: a second
        // run would add a second answer.
        EXPECT_EQ(*answers, std::vector<bool>{!c.closes.empty()});
        const base::JsonObject* field = find_node(window.dump(), "field");
        ASSERT_NE(field, nullptr);
        // Asking to close a tab must leave the focus in the field. The pointer is null if the
        // entry is no boolean, hence the test before it is read.
        const bool* focused = field->find("focused")->as_bool();
        EXPECT_TRUE(focused && *focused);
    }
}

}  // namespace
}  // namespace ui::components
