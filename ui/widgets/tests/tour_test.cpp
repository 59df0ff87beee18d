/*
 * Drives a tour in test windows and checks where its card lands, how keys and clicks move it, what
 * it reports at the end, and how it treats anchors that are missing, late or scrolled out.
 * TourWindow opens a window on a Host view, which renders the tour beside the anchors named in a
 * list shared with the test and records TourFinished events. Steps advance or give up while frames
 * are drawn, so a test draws or settles the window before it reads the state. The placement test
 * calls the geometry functions directly, and the scrolling test builds its own tree.
 */
#include "ui/widgets/tour.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "base/testing/log_capture.hpp"
#include "platform/kit/reduce_motion.hpp"
#include "widget_window.hpp"

namespace ui::components::tour {
namespace {

using namespace ui::widgets::testing;
using namespace std::chrono_literals;
namespace pui = platform::ui;

// The numbers fit a card 300 wide, 16 from the anchor and at least 8 inside the window. Beside the
// first anchor: 100 + 40 + 16 = 156. Right of the second it would end at 1040 + 16 + 300 = 1356,
// past 1200, so it goes left. Under the wide one it is centred: 600 − 150 = 450, at 100 + 20 + 16
// = 136.
TEST(TourPlacement, BesideUnderOrOverTheAnchorAndKeptInside) {
    const struct {
        pui::Bounds anchor;
        pui::Size window;
        pui::Point card;
    } cases[] = {
        {{{100, 100}, {40, 20}}, {1200, 800}, {156, 100}},
        {{{1000, 100}, {40, 20}}, {1200, 800}, {684, 100}},   // left: x − 316
        {{{100, 100}, {1000, 20}}, {1200, 800}, {450, 136}},  // under
        {{{100, 700}, {1000, 20}}, {1200, 800}, {450, 494}},  // over: y − 206
        {{{100, 10}, {1000, 20}}, {1200, 150}, {450, 8}},     // over, clamped 8 inside
        {{{10, 10}, {20, 20}}, {300, 600}, {8, 46}},          // narrower than 316
        {{{0, 0}, {10, 10}}, {1200, 800}, {26, 8}},
    };
    for (const auto& c : cases) {
        const pui::Point at = place_tour_card(c.anchor, c.window);
        EXPECT_EQ(at.x, c.card.x) << c.anchor.origin.x << "," << c.anchor.origin.y;
        EXPECT_EQ(at.y, c.card.y) << c.anchor.origin.x << "," << c.anchor.origin.y;
    }
    // The strips come as top, bottom, left, right around the anchor grown by 4 on each side. The
    // grown box starts at −4 here, so the top and left strips stop at 0 instead of going negative;
    // the right one begins at 40 + 4 = 44 and is 20 + 8 = 28 high.
    const auto scrims = tour_scrims({{0, 0}, {40, 20}}, {1200, 800});
    EXPECT_EQ(scrims[0].size.height, 0);  // top
    EXPECT_EQ(scrims[2].size.width, 0);   // left
    EXPECT_EQ(scrims[1], (pui::Bounds{{0, 24}, {1200, 776}}));
    EXPECT_EQ(scrims[3], (pui::Bounds{{44, -4}, {1156, 28}}));
}

// A window with a tour, a focusable button and the anchors the test lets it register.
struct Host {
    pui::Entity<Tour> tour;
    std::shared_ptr<std::vector<std::string>> anchors;
    pui::FocusHandle before;
    // One entry for each recorded event, 1 when skipped and 0 when not, so a test checks both how
    // often the tour ended and how.
    std::vector<std::uint8_t> finished;
    std::optional<pui::Subscription> subscription;
    pui::AnyElement render(pui::Window& window, pui::Context<Host>& cx) {
        // Subscribing uses the view's own context, so it waits for the first render; the guard
        // keeps later renders from replacing the subscription. An event before that render would
        // go unrecorded.
        if (!subscription) {
            subscription = cx.subscribe<TourFinished>(
                tour, [](Host& h, pui::Entity<Tour>, const TourFinished& e, pui::Context<Host>&) {
                    h.finished.push_back(e.skipped);
                });
        }
        pui::Div root = pui::div().size_full().relative_position().child(pui::div()
                                                                             .id("before")
                                                                             .track_focus(before)
                                                                             .absolute()
                                                                             .left(pui::px(10))
                                                                             .top(pui::px(10))
                                                                             .size(pui::px(20)));
        // Read again at each render, so a name pushed by a test appears with the next frame. The
        // anchors share one box, at 100, 100 and 40 by 20, so changing steps does not move the
        // card.
        for (const std::string& name : *anchors) {
            root = std::move(root).child(pui::div()
                                             .id(name)
                                             .absolute()
                                             .left(pui::px(100))
                                             .top(pui::px(100))
                                             .w(pui::px(40))
                                             .h(pui::px(20))
                                             .child(tour_anchor(name)));
        }
        (void)window;
        return std::move(root).child(tour);
    }
};

struct TourWindow {
    WidgetApp w;
    std::optional<pui::TestWindow> window;
    std::optional<pui::Entity<Host>> host;
    std::shared_ptr<std::vector<std::string>> anchors =
        std::make_shared<std::vector<std::string>>();
    TourWindow() {
        pui::WindowOptions options;
        options.size = {1200, 800};
        window.emplace(pui::open_test_window<Host>(w.test, options, [&](pui::Window&, pui::App& a) {
            host = a.new_entity<Host>([&](pui::Context<Host>& cx) {
                return Host{
                    cx.new_entity<Tour>([](pui::Context<Tour>& t) { return Tour::create(t); }),
                    anchors,
                    cx.new_focus_handle(),
                    {},
                    {}};
            });
            return *host;
        }));
        window->settle();
    }
    pui::App& app() { return w.app(); }
    pui::Entity<Tour> tour() { return app().read(*host).tour; }
    const Tour& state() { return app().read(tour()); }
    // Steps name the anchors a0, a1 and so on, whether or not the host shows them. Settling also
    // runs the frames in which a missing anchor is waited for and given up, so the tour may have
    // moved on or ended when this returns.
    void start(std::size_t steps) {
        std::vector<TourStep> list;
        for (std::size_t i = 0; i < steps; ++i)
            list.push_back({"a" + std::to_string(i), "Title " + std::to_string(i), "Body"});
        app().update(tour(),
                     [&](Tour& t, pui::Context<Tour>& cx) { t.start(list, window->window(), cx); });
        window->settle();
    }
    // Draws a single frame, where settle may draw several; needed to count misses frame by frame.
    void draw() {
        window->window().refresh();
        window->draw();
    }
    void keys(std::string_view k) {
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(window->simulate_keystrokes(k));
        window->settle();
    }
    std::vector<std::uint8_t> finished() { return app().read(*host).finished; }
};

TEST(Tour, OneStepShowsDoneAndFinishesNotSkippedWithTheFocusBack) {
    TourWindow t;
    t.anchors->push_back("a0");
    t.window->window().focus(t.app().read(*t.host).before);
    t.start(1);
    EXPECT_TRUE(has_node(*t.window, "coach"));
    EXPECT_TRUE(has_node(*t.window, "tour-next"));
    EXPECT_FALSE(has_node(*t.window, "tour-back"));
    EXPECT_EQ(bounds_of(*t.window, "coach")[0], 156);
    // A screen reader finds the ring by the step's title and text.
    const base::JsonObject* ring = find_node(t.window->dump(), "tour-ring");
    EXPECT_EQ(pui::dump_accessible_text(ring, "label"), "Title 0");
    EXPECT_EQ(pui::dump_accessible_text(ring, "description"), "Body");
    auto texts = drawn_texts(*t.window);
    EXPECT_NE(std::ranges::find(texts, "Done"), texts.end());
    EXPECT_NE(std::ranges::find(texts, "Step 1 of 1"), texts.end());
    click(*t.window, "tour-next");
    t.window->settle();
    EXPECT_FALSE(t.state().running());
    // The braces make a list with one element of value 0, not an empty list: exactly one event,
    // not skipped.
    EXPECT_EQ(t.finished(), std::vector<std::uint8_t>{0});
    EXPECT_EQ(t.window->window().focused(), t.app().read(*t.host).before);
    EXPECT_FALSE(has_node(*t.window, "coach"));
}

TEST(Tour, KeysStepBackSwallowLeftOnTheFirstAndEscapeSkips) {
    TourWindow t;
    *t.anchors = {"a0", "a1", "a2"};
    t.start(3);
    t.keys("left");
    EXPECT_EQ(t.state().current, 0u);
    t.keys("right");
    EXPECT_EQ(t.state().current, 1u);
    for (const char* id : {"tour-back", "tour-skip", "tour-next"})
        EXPECT_TRUE(has_node(*t.window, id)) << id;
    t.keys("shift-left");
    EXPECT_EQ(t.state().current, 0u);
    t.keys("enter");
    t.keys("tab");
    EXPECT_EQ(t.state().current, 1u);
    t.keys("escape");
    EXPECT_FALSE(t.state().running());
    EXPECT_EQ(t.finished(), std::vector<std::uint8_t>{1});
}

TEST(Tour, AMissingAnchorIsSkippedOnTheFourthRenderAndLateAnchorsKeepTheirMisses) {
    {
        TourWindow t;
        base::test::LogCapture log;
        *t.anchors = {"a1"};
        t.start(2);  // step 0's anchor never shows
        EXPECT_EQ(t.state().current, 1u);
        EXPECT_TRUE(has_node(*t.window, "coach"));
        // The log counts steps from 1 and the state from 0, so the dropped step 0 is reported as
        // step 1 of 2.
        EXPECT_EQ(log.records(), (std::vector<base::test::LogRecord>{
                                     {spdlog::level::warn, "ui::tour",
                                      "step 1 of 2 skipped: its anchor \"a0\" is not shown"}}));
    }
    {
        TourWindow t;
        t.start(1);
        // With its only step dropped the tour ends by itself, and that counts as finished, not as
        // skipped.
        EXPECT_FALSE(t.state().running());
        EXPECT_EQ(t.finished(), std::vector<std::uint8_t>{0});
    }
    {
        TourWindow t;
        std::vector<TourStep> list{{"late", "Late", "Body"}};
        // Started without the helper, whose settle would run past the misses this case counts.
        t.app().update(t.tour(), [&](Tour& tour, pui::Context<Tour>& cx) {
            tour.start(list, t.window->window(), cx);
        });
        t.draw();
        t.draw();
        EXPECT_EQ(t.state().misses, 2);
        t.anchors->push_back("late");
        t.draw();  // the anchor registers during this frame's layout; the tour looks it up next
                   // frame
        t.window->settle();
        EXPECT_TRUE(has_node(*t.window, "coach"));
        EXPECT_GE(t.state().misses, 2);
        EXPECT_TRUE(t.state().running());
    }
}

// An anchor cut off by its scrolled area: the area scrolls until the anchor and its ring show
// whole, and only then the card shows; one in view keeps the scroll.
TEST(Tour, AnAnchorInAScrolledAreaIsScrolledIntoViewBeforeItsStepShows) {
    const struct {
        float offset, top, scrolled;
    } cases[] = {
        {0, 700, 444},   // below: its ring's bottom (700 + 40 + 4) at the area's (300)
        {600, 100, 96},  // above: its ring's top at the area's
        {0, 100, 0},     // in view
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        WidgetApp w;
        // One handle goes both to the area and to the anchor inside it, which ties the anchor to
        // the area that has to move.
        pui::ScrollHandle scroll;
        const auto tour =
            w.app().new_entity<Tour>([](pui::Context<Tour>& t) { return Tour::create(t); });
        pui::TestWindow window = open_tree(w, {800, 600}, [&, tour](pui::Window&, pui::App&) {
            auto far = pui::div()
                           .id("far")
                           .absolute()
                           .left(pui::px(20))
                           .top(pui::px(c.top))
                           .w(pui::px(100))
                           .h(pui::px(40))
                           .child(tour_anchor("far", scroll));
            auto area =
                pui::div()
                    .id("area")
                    .absolute()
                    .left(pui::px(0))
                    .top(pui::px(50))
                    .w(pui::px(400))
                    .h(pui::px(300))
                    .overflow_y_scroll()
                    .track_scroll(scroll)
                    .child(pui::div().h(pui::px(1000)).relative_position().child(std::move(far)));
            return pui::div()
                .size_full()
                .relative_position()
                .child(std::move(area))
                .child(tour)
                .into_element();
        });
        scroll.set_offset({0, c.offset});
        window.window().refresh();
        window.settle();
        // An offset of 600 is reachable because content 1000 high in an area of 300 leaves 700 to
        // scroll. Were it cut short here, the later check could not tell what the tour itself
        // scrolled.
        ASSERT_EQ(scroll.offset().y, c.offset);
        w.app().update(tour, [&](Tour& t, pui::Context<Tour>& cx) {
            t.start({{"far", "Far", "Body"}}, window.window(), cx);
        });
        window.settle();
        ASSERT_TRUE(w.app().read(tour).running());
        EXPECT_EQ(scroll.offset().y, c.scrolled);
        EXPECT_TRUE(has_node(window, "coach"));
        const auto ring = find_tour_anchor("far", window.window().id(), w.app());
        ASSERT_TRUE(ring);
        // This is the anchor's own box in window coordinates, without the ring's margin of 4. The
        // area starts at 50, so the first case gives 50 + 700 − 444 = 306.
        EXPECT_EQ(*ring, (pui::Bounds{{20, 50 + c.top - c.scrolled}, {100, 40}}));
    }
}

TEST(Tour, EmptyStartsAndIdleFinishesChangeNothingAndResizingFollows) {
    TourWindow t;
    t.app().update(t.tour(), [&](Tour& tour, pui::Context<Tour>& cx) {
        tour.start({}, t.window->window(), cx);
        tour.finish(true, t.window->window(), cx);
    });
    t.window->settle();
    EXPECT_FALSE(t.state().running());
    EXPECT_TRUE(t.finished().empty());
    t.anchors->push_back("a0");
    t.start(1);
    t.window->resize({400, 800});
    t.window->settle();
    // At 400 wide neither side fits: 156 + 300 is past the edge and 100 − 316 is negative. The
    // card goes under, centred at 120 − 150 = −30, and is clamped to 8.
    EXPECT_EQ(bounds_of(*t.window, "coach")[0], 8);
}

TEST(Tour, TheCardFadesAndRisesUnlessMotionIsReduced) {
    for (bool reduced : {false, true}) {
        TourWindow t;
        platform::kit::set_reduce_motion(t.app(), reduced);
        t.anchors->push_back("a0");
        t.start(1);
        const float top = bounds_of(*t.window, "coach")[1];
        // Each advance is followed by a settle, so that the card is drawn at the new time. y grows
        // downwards: a rising card starts at most 8 below 100 and its top shrinks towards 100.
        // Only the position is checked, not the fade.
        t.w.test.advance_clock(reduced ? 40ms : 80ms);
        t.window->settle();
        const float middle = bounds_of(*t.window, "coach")[1];
        t.w.test.advance_clock(200ms);
        t.window->settle();
        const float end = bounds_of(*t.window, "coach")[1];
        EXPECT_EQ(end, 100);
        if (reduced) {
            EXPECT_EQ(top, 100);
            EXPECT_EQ(middle, 100);
        } else {
            EXPECT_GT(top, 100);
            EXPECT_LE(top, 108);
            EXPECT_LT(middle, top);
        }
    }
}

}  // namespace
}  // namespace ui::components::tour
