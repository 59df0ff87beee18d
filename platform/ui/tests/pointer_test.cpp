// Pointer events on the last painted frame: hit testing with occlusion and deferred layers,
// both dispatch phases, click synthesis and counting, hover, active and group-hover styles,
// the cursor and the listener names in the dump.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "window_fixture.hpp"

namespace platform::ui {
namespace {

using namespace std::chrono_literals;
using testing::open_tree;

// An absolutely placed box with an id.
Div box(std::string id, float x, float y, float w, float h) {
    // The offsets count from the parent box, so a box at 10, 10 inside one at 0, 100 is painted at
    // 10, 110.
    return div().id(ElementId(std::move(id))).absolute().left(px(x)).top(px(y)).w(px(w)).h(px(h));
}

// Fills the window, so the offsets of boxes placed directly in it are also window coordinates, the
// same ones the simulated pointer uses.
Div root() { return div().size_full().relative_position(); }

// The colour of the quad painted at exactly these bounds, if any.
std::optional<Hsla> quad_color(const Scene& scene, Bounds b) {
    std::optional<Hsla> found;
    for (const Quad* q : scene.all<Quad>()) {
        // The bounds must match exactly, and quads without a solid background are skipped. If
        // several match, the last one painted wins, as it is the one on top. An empty result means
        // that no such quad was painted, which the tests use to tell that an element is hidden.
        if (q->bounds == b && q->background.solid) found = q->background.solid;
    }
    return found;
}

TEST(Pointer, ClickNeedsPressAndReleaseOnTheSameElementAndCountsQuickRepeats) {
    TestApp app;
    // The logs are held by shared pointers because the tree builder and its listeners keep copies
    // of what they capture. All the copies then write to the same vectors the test reads.
    auto clicks = std::make_shared<std::vector<std::string>>();
    auto counts = std::make_shared<std::vector<int>>();
    TestWindow window = open_tree(app, {300, 200}, [clicks, counts](Window&, App&) -> AnyElement {
        // Makes a click listener for one name, so that both boxes log to the same two lists in
        // step: entry i of the names belongs to entry i of the counts.
        auto record = [clicks, counts](std::string name) {
            return [clicks, counts, name](const ClickEvent& e, Window&, App&) {
                clicks->push_back(name);
                counts->push_back(e.click_count());
            };
        };
        return root()
            .child(box("a", 0, 0, 100, 100).on_click(record("a")))
            .child(box("b", 150, 0, 100, 100).on_click(record("b")));
    });

    // Pressed on "a" and released on "b": neither element gets a click.
    window.simulate_mouse_down({50, 50});
    window.simulate_mouse_up({200, 50});
    EXPECT_TRUE(clicks->empty());

    // The pause sets the next click apart from the press above, so the count starts at 1.
    app.advance_clock(1s);
    for (int i = 0; i < 3; ++i) {
        window.simulate_click({50, 50});
        // Clicks 100 ms apart at the same point count as one run: 1, 2, 3.
        app.advance_clock(100ms);
    }
    EXPECT_EQ(*clicks, (std::vector<std::string>{"a", "a", "a"}));
    EXPECT_EQ(*counts, (std::vector<int>{1, 2, 3}));

    // Too slow, too far apart, or another button: the count starts again.
    app.advance_clock(500ms);
    // 600 ms have gone by since the third click, the 100 ms at the end of the loop and the 500 ms
    // here, so this one counts as 1.
    window.simulate_click({50, 50});
    // No time has passed, but the point is 10 pixels away, which starts a new run.
    window.simulate_click({60, 50});
    // The right button does not fire the click listener, as nothing is added to the counts for it.
    // It still breaks the run, so the left click after it, at the same point and time, is 1 and
    // not 2.
    window.simulate_mouse_down({60, 50}, MouseButton::right());
    window.simulate_mouse_up({60, 50}, MouseButton::right());
    window.simulate_click({60, 50});
    EXPECT_EQ(*counts, (std::vector<int>{1, 2, 3, 1, 1, 1}));
}

// The platform may hand over input while an update runs (a modal panel shown inside one sends
// the pointer's leave at once): it waits until the update has ended, so a listener that
// updates the same entity finds it free.
TEST(Pointer, InputDuringAnUpdateWaitsUntilTheUpdateEnds) {
    struct Counter {
        int moves = 0;
    };
    TestApp app;
    Entity<Counter> counter = app.app().new_entity<Counter>([](Context<Counter>&) { return Counter{}; });
    // The watcher covers the whole root and registers its listener while it is painted, so the
    // frame that open_tree draws has to exist before a move can be seen.
    TestWindow window = open_tree(app, {300, 200}, [counter](Window&, App&) -> AnyElement {
        auto watcher = canvas([](Bounds, Window&, App&) {},
                              [counter](Bounds, bool&, Window& w, App&) {
                                  w.on_mouse_event<MouseMoveEvent>(
                                      [counter](const MouseMoveEvent&, Phase phase, Window&, App& a) {
                                          // A window listener is called in both phases of an
                                          // event. Taking just one of them makes each move count
                                          // once.
                                          if (phase != Phase::Bubble) return;
                                          a.update(counter, [](Counter& c, Context<Counter>&) { ++c.moves; });
                                      });
                              })
                           .absolute()
                           .inset_0();
        return root().child(std::move(watcher));
    });
    // The counter is in use for as long as this closure runs. The listener updates the same
    // entity, so delivering the move here would enter that update a second time; a count still at
    // 0 shows that the move is being held back.
    app.app().update(counter, [&](Counter& c, Context<Counter>&) {
        window.simulate_mouse_move({50, 50});
        EXPECT_EQ(c.moves, 0);
    });
    app.run_until_parked();
    // Once the update has ended and pending work has run, the move has arrived exactly once: it
    // was delayed, neither lost nor repeated.
    EXPECT_EQ(app.app().read(counter).moves, 1);
}

TEST(Pointer, OcclusionDecidesWhatTheCardOverAButtonLetsThrough) {
    struct Case {
        bool occlude;
        int expected_clicks;
    };
    // The same tree is built twice and differs only in the occlude call, so the difference in
    // clicks can come from nothing else.
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.occlude ? "occluding card" : "plain card");
        TestApp app;
        auto clicks = std::make_shared<int>(0);
        TestWindow window = open_tree(app, {300, 200}, [clicks, c](Window&, App&) -> AnyElement {
            // The card comes after the button and covers it completely. Its background and its
            // cursor do not block the pointer by themselves: the plain card lets the click through
            // to the button.
            Div card = box("card", 0, 0, 200, 200).bg(rgb(0xffffff)).cursor(Cursor::Arrow);
            if (c.occlude) card = std::move(card).occlude();
            return root()
                .child(box("button", 20, 20, 80, 30).on_click([clicks](const ClickEvent&, Window&, App&) { ++*clicks; }))
                .child(std::move(card));
        });
        // This point is inside the button, which spans x 20 to 100 and y 20 to 50, and inside the
        // card.
        window.simulate_click({50, 30});
        EXPECT_EQ(*clicks, c.expected_clicks);
    }
}

TEST(Pointer, OverlappingClicksRunFromTheFrontAndStopWhereAsked) {
    // One way of arranging two overlapping boxes, with the order in which their click listeners
    // should run.
    struct Case {
        const char* name;
        bool nested, stop, occlude;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"siblings", false, false, false, {"front", "back"}},
        {"child over parent", true, false, false, {"front", "back"}},
        {"front stops", false, true, false, {"front"}},
        {"child stops", true, true, false, {"front"}},
        {"front occludes", false, false, true, {"front"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp app;
        auto log = std::make_shared<std::vector<std::string>>();
        TestWindow window = open_tree(app, {300, 200}, [log, c](Window&, App&) -> AnyElement {
            // The name is logged before propagation is stopped, so "front" appears in each case
            // and only "back" can be missing.
            Div front = box("front", 10, 10, 50, 50).on_click([log, stop = c.stop](const ClickEvent&, Window& w, App&) {
                log->push_back("front");
                if (stop) w.stop_propagation();
            });
            // Occlusion gives the same result as stopping, though the listener does nothing: the
            // box behind is not hit at all.
            if (c.occlude) front = std::move(front).occlude();
            Div back = box("back", 0, 0, 100, 100).on_click([log](const ClickEvent&, Window&, App&) {
                log->push_back("back");
            });
            // The back box sits at 0, 0, so the front box lands on the same spot as its child or
            // as its sibling. Both arrangements can then be clicked at one point and compared.
            if (c.nested) return root().child(std::move(back).child(std::move(front)));
            return root().child(std::move(back)).child(std::move(front));
        });
        window.simulate_click({20, 20});
        EXPECT_EQ(*log, c.expected);
    }
}

TEST(Pointer, HiddenOverflowClipsHitTestingOnItsAxes) {
    struct Case {
        bool x_only;
        Point at;
        int expected_clicks;
    };
    // The clip is 100x50 and its child 200x100. The point 150, 25 is past the clip on x alone and
    // 50, 75 on y alone. Clipping both axes rejects both points; clipping x alone still lets 50,
    // 75 reach the child, as it overflows downwards.
    const Case cases[] = {
        {false, {50, 25}, 1}, {false, {150, 25}, 0}, {false, {50, 75}, 0},
        {true, {150, 25}, 0}, {true, {50, 75}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x_only) + " " + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        TestApp app;
        auto clicks = std::make_shared<int>(0);
        TestWindow window = open_tree(app, {300, 200}, [clicks, c](Window&, App&) -> AnyElement {
            Div clip = box("clip", 0, 0, 100, 50);
            // The clip has no listener of its own, so the clicks counted are those that reach the
            // child.
            clip = c.x_only ? std::move(clip).overflow_x_hidden() : std::move(clip).overflow_hidden();
            return root().child(std::move(clip).child(
                box("wide", 0, 0, 200, 100).on_click([clicks](const ClickEvent&, Window&, App&) { ++*clicks; })));
        });
        window.simulate_click(c.at);
        EXPECT_EQ(*clicks, c.expected_clicks);
    }
}

TEST(Pointer, CapturePhaseOutsideListenerFiresAndTheClickStillArrives) {
    TestApp app;
    auto log = std::make_shared<std::vector<std::string>>();
    TestWindow window = open_tree(app, {300, 200}, [log](Window&, App&) -> AnyElement {
        auto menu_watcher = canvas([](Bounds, Window&, App&) {},
                                   [log](Bounds bounds, bool&, Window& w, App&) {
                                       // Registered on the window and not on an element, so it
                                       // hears presses anywhere and has to compare the position
                                       // with its own bounds. It keeps the bounds it was painted
                                       // with, from 200, 0 to 300, 100.
                                       w.on_mouse_event<MouseDownEvent>(
                                           [log, bounds](const MouseDownEvent& e, Phase phase, Window&, App&) {
                                               // The capture phase runs before the element
                                               // listeners, so the watcher learns of an outside
                                               // press before the element under the pointer reacts
                                               // to it.
                                               if (phase == Phase::Capture && !bounds.contains(e.position)) {
                                                   log->push_back("outside");
                                               }
                                           });
                                   })
                                .absolute()
                                .left(px(200))
                                .top(px(0))
                                .w(px(100))
                                .h(px(100));
        return root()
            .child(box("item", 0, 0, 100, 100).on_click([log](const ClickEvent&, Window&, App&) { log->push_back("click"); }))
            .child(std::move(menu_watcher));
    });
    window.simulate_click({50, 50});
    // The press at 50, 50 is outside the watcher and logs first. The watcher does not stop the
    // event, so the item still gets its press, and the release completes the click.
    EXPECT_EQ(*log, (std::vector<std::string>{"outside", "click"}));
}

TEST(Pointer, BubbleRunsFromTheFrontAndStopsWhereAskedWithDefaultPreventedVisible) {
    TestApp app;
    auto log = std::make_shared<std::vector<std::string>>();
    auto stop = std::make_shared<bool>(false);
    TestWindow window = open_tree(app, {300, 200}, [log, stop](Window&, App&) -> AnyElement {
        auto window_wide = canvas([](Bounds, Window&, App&) {}, [log](Bounds, bool&, Window& w, App&) {
            w.on_mouse_event<MouseDownEvent>([log](const MouseDownEvent&, Phase phase, Window& win, App&) {
                // Records the phase and whether the default had been prevented by the time this
                // listener ran, which shows when the mark becomes visible.
                log->push_back(std::string(phase == Phase::Capture ? "window capture" : "window bubble") +
                               (win.default_prevented() ? " claimed" : ""));
            });
        });
        return root()
            .child(std::move(window_wide))
            .child(box("outer", 0, 0, 200, 200)
                       .on_mouse_down(MouseButton::left(),
                                      [log](const MouseDownEvent&, Window& w, App&) {
                                          log->push_back(w.default_prevented() ? "outer claimed" : "outer");
                                      })
                       .child(box("inner", 10, 10, 50, 50)
                                  .on_mouse_down(MouseButton::left(), [log, stop](const MouseDownEvent&, Window& w, App&) {
                                      log->push_back("inner");
                                      // This only marks the event. The listeners after it still
                                      // run and can see the mark; ending the dispatch takes the
                                      // separate call below.
                                      w.prevent_default();
                                      if (*stop) w.stop_propagation();
                                  })));
    });
    window.simulate_mouse_down({20, 20});
    // Capture comes first, before anyone has claimed the press. Bubbling then goes from the inner
    // box to the outer one and on to the window listener, and the last two see the claim.
    EXPECT_EQ(*log, (std::vector<std::string>{"window capture", "inner", "outer claimed", "window bubble claimed"}));

    log->clear();
    *stop = true;
    window.simulate_mouse_down({20, 20});
    // Stopping in the inner box keeps the event from the outer box and from the window's bubble
    // listener. The capture entry has no "claimed" either, so the mark from the previous press
    // does not carry over to a new event.
    EXPECT_EQ(*log, (std::vector<std::string>{"window capture", "inner"}));

    // Element listeners fire only over their element; the right button is another listener.
    log->clear();
    // This point is inside the outer box but past the inner one, which ends at 60, 60, so nothing
    // claims the press.
    window.simulate_mouse_down({150, 150});
    window.simulate_mouse_down({20, 20}, MouseButton::right());
    // The first three entries belong to the left press and the last two to the right one. Both
    // boxes listen for the left button alone, so the right press reaches just the window listener.
    EXPECT_EQ(*log, (std::vector<std::string>{"window capture", "outer", "window bubble", "window capture",
                                              "window bubble"}));
}

TEST(Pointer, ElementCaptureListenersRunFirstAndHoverChangesAreReported) {
    TestApp app;
    auto log = std::make_shared<std::vector<std::string>>();
    auto stop = std::make_shared<bool>(false);
    TestWindow window = open_tree(app, {300, 200}, [log, stop](Window&, App&) -> AnyElement {
        auto note = [log](std::string text) {
            return [log, text](const MouseDownEvent&, Window&, App&) { log->push_back(text); };
        };
        return root().child(
            box("outer", 0, 0, 200, 200)
                .capture_mouse_down(MouseButton::left(), note("outer capture"))
                .on_mouse_down(MouseButton::left(), note("outer bubble"))
                .child(box("inner", 10, 10, 50, 50)
                           .capture_mouse_down(MouseButton::left(),
                                               [log, stop](const MouseDownEvent&, Window& w, App&) {
                                                   log->push_back("inner capture");
                                                   // Stopping in the capture phase ends the whole
                                                   // dispatch, so no bubble listener runs, not even the
                                                   // one on this same box.
                                                   if (*stop) w.stop_propagation();
                                               })
                           .on_mouse_down(MouseButton::left(), note("inner bubble"))
                           .on_hover([log](const bool& hovered, Window&, App&) {
                               log->push_back(hovered ? "inner entered" : "inner left");
                           })));
    });
    window.simulate_mouse_down({20, 20});
    // Capture goes from the outer box inwards and bubbling goes back outwards, so the two phases
    // mirror each other.
    EXPECT_EQ(*log, (std::vector<std::string>{"outer capture", "inner capture", "inner bubble", "outer bubble"}));

    log->clear();
    *stop = true;
    window.simulate_mouse_down({20, 20});
    window.simulate_mouse_down({150, 150});
    // The first press ends at the inner capture listener. The second lies outside the inner box,
    // so the listener that stops is not called and the outer box gets both phases.
    EXPECT_EQ(*log, (std::vector<std::string>{"outer capture", "inner capture", "outer capture", "outer bubble"}));

    // Each crossing of the inner box's edge is one change, however many moves lie between.
    log->clear();
    // The inner box spans 10 to 60 on both axes. The moves go in, stay in, go out, stay out and go
    // in again: five moves, three changes.
    for (Point at : {Point{20, 20}, Point{30, 30}, Point{100, 100}, Point{120, 100}, Point{40, 40}}) {
        window.simulate_mouse_move(at);
        window.settle();
    }
    EXPECT_EQ(*log, (std::vector<std::string>{"inner entered", "inner left", "inner entered"}));
}

TEST(Pointer, SliderDragWithWindowListenersClampsAndEndsOutside) {
    // The state that outlives a frame. The dragging flag decides whether the next paint registers
    // the window listeners, and track holds the bounds from the latest layout, which turn a
    // pointer position into a value.
    struct Slider {
        bool dragging = false;
        float value = 0.5f;
        Bounds track;
    };
    TestApp app;
    auto slider = std::make_shared<Slider>();
    TestWindow window = open_tree(app, {400, 100}, [slider](Window&, App&) -> AnyElement {
        auto set_from = [slider](Point p) {
            // The track starts at x = 100 and is 200 wide, so x = 150 gives 0.25. Positions past
            // the ends are clamped: 380 would give 1.4 and becomes 1, and 10 would give -0.45 and
            // becomes 0.
            slider->value = std::clamp((p.x - slider->track.left()) / slider->track.size.width, 0.f, 1.f);
        };
        // The first callback stores the bounds of the track on each layout, before any listener of
        // that frame can use them.
        auto drag_listeners = canvas([slider](Bounds b, Window&, App&) { slider->track = b; },
                                     [slider, set_from](Bounds, bool&, Window& w, App&) {
                                         // Listeners belong to the frame that registered them.
                                         // Painting without them is what ends the drag, so each
                                         // change of the flag must be followed by a refresh.
                                         if (!slider->dragging) return;
                                         w.on_mouse_event<MouseMoveEvent>(
                                             [set_from](const MouseMoveEvent& e, Phase phase, Window&, App&) {
                                                 // A window listener in the capture phase gets the
                                                 // moves wherever the pointer is, so the drag goes on
                                                 // outside the track.
                                                 if (phase == Phase::Capture) set_from(e.position);
                                             });
                                         w.on_mouse_event<MouseUpEvent>(
                                             [slider, set_from](const MouseUpEvent& e, Phase phase, Window& win, App&) {
                                                 if (phase != Phase::Capture) return;
                                                 // The release sets the value as well, so the drag
                                                 // ends at the point of release even if no move came
                                                 // just before it.
                                                 set_from(e.position);
                                                 slider->dragging = false;
                                                 // Asks for a frame in which the flag is false, so
                                                 // that the move and release listeners are not
                                                 // registered again.
                                                 win.refresh();
                                             });
                                     })
                                  .size_full();
        return root().child(box("track", 100, 40, 200, 20)
                                .on_mouse_down(MouseButton::left(),
                                               [slider, set_from](const MouseDownEvent& e, Window& w, App&) {
                                                   // The press itself is heard by the track's own
                                                   // listener. It sets the value at once and asks for
                                                   // the frame that will hold the drag listeners.
                                                   slider->dragging = true;
                                                   set_from(e.position);
                                                   w.refresh();
                                               })
                                .child(std::move(drag_listeners)));
    });
    window.simulate_mouse_down({150, 50});
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    // Draws the frame that registers the drag listeners; without it the moves below would find
    // none.
    window.settle();
    window.simulate_mouse_move({380, 90}, MouseButton::left());
    EXPECT_FLOAT_EQ(slider->value, 1.f);
    window.simulate_mouse_move({10, 5}, MouseButton::left());
    EXPECT_FLOAT_EQ(slider->value, 0.f);
    // The release is below the track, which ends at y = 60. It is still heard, and (250 - 100) /
    // 200 gives 0.75.
    window.simulate_mouse_up({250, 90});
    EXPECT_FLOAT_EQ(slider->value, 0.75f);
    EXPECT_FALSE(slider->dragging);
    window.settle();
    // This point is on the track and would give 0.25. The value stays at 0.75, as the frame just
    // drawn has no drag listeners.
    window.simulate_mouse_move({150, 50});
    EXPECT_FLOAT_EQ(slider->value, 0.75f);
}

TEST(Pointer, HoverActiveGroupHoverAndCursorFollowThePointer) {
    TestApp app;
    const Hsla base = rgb(0x202020), hovered = rgb(0xff0000), pressed = rgb(0x00ff00);
    TestWindow window = open_tree(app, {300, 200}, [=](Window&, App&) -> AnyElement {
        return root()
            .child(box("button", 20, 0, 100, 50)
                       .bg(base)
                       .cursor(Cursor::PointingHand)
                       .hover([=](Style s) {
                           // The style is passed by value and handed back changed, so the rest of
                           // the element's style stays as it was.
                           s.background.solid = hovered;
                           return s;
                       })
                       .active([=](Style s) {
                           s.background.solid = pressed;
                           return s;
                       }))
            .child(box("row", 0, 100, 300, 50)
                       .group("row")
                       .child(box("handle", 10, 10, 20, 20).bg(base).invisible().group_hover("row", [](Style s) {
                           s.visibility = Visibility::Visible;
                           return s;
                       })));
    });
    const Bounds button{{20, 0}, {100, 50}};
    // The handle is placed at 10, 10 inside the row at 0, 100, so it is painted at 10, 110.
    const Bounds handle{{10, 110}, {20, 20}};
    auto& platform = window.platform_window();
    EXPECT_EQ(quad_color(window.scene(), button), base);
    // An invisible element paints no quad at all, so the lookup finds nothing.
    EXPECT_EQ(quad_color(window.scene(), handle), std::nullopt);

    window.simulate_mouse_move({50, 25});
    // The hover style appears in the scene only when a new frame is drawn, so each step settles
    // before it looks at the colours.
    window.settle();
    EXPECT_EQ(quad_color(window.scene(), button), hovered);
    EXPECT_EQ(platform.cursor(), Cursor::PointingHand);

    window.simulate_mouse_down({50, 25});
    window.settle();
    // The pointer is still over the button, so the hover and active styles both apply, and the
    // active one wins. After the release the hover colour comes back.
    EXPECT_EQ(quad_color(window.scene(), button), pressed);
    window.simulate_mouse_up({50, 25});
    window.settle();
    EXPECT_EQ(quad_color(window.scene(), button), hovered);

    // Inside the row but far from the handle: hovering any part of the group is enough to show the
    // handle. Leaving the button also brings back its base colour and the arrow cursor.
    window.simulate_mouse_move({200, 125});
    window.settle();
    EXPECT_EQ(quad_color(window.scene(), button), base);
    EXPECT_EQ(quad_color(window.scene(), handle), base);
    EXPECT_EQ(platform.cursor(), Cursor::Arrow);

    // A pointer that does not move changes nothing: no more frames.
    window.simulate_mouse_move({201, 125});
    // The pointer went from x = 200 to 201 and stayed inside the same row. No hover state changed,
    // so there is nothing to draw again.
    EXPECT_FALSE(window.frame_requested());
}

TEST(Pointer, HiddenElementsAreNotHitUnlessTheirGroupHoverShowsThem) {
    TestApp app;
    auto log = std::make_shared<std::vector<std::string>>();
    TestWindow window = open_tree(app, {300, 200}, [log](Window&, App&) -> AnyElement {
        auto note = [log](std::string text) {
            return [log, text](const ClickEvent&, Window&, App&) { log->push_back(text); };
        };
        // Turns a hidden element visible. Both group-hover cases below use it, so they differ only
        // in where the element lies relative to its group.
        auto show = [](Style s) {
            s.visibility = Visibility::Visible;
            return s;
        };
        return root()
            .child(box("button", 0, 0, 140, 200).on_click(note("button")))
            // An overflowed item: laid out, hidden, with an occluding card and a pointing hand.
            .child(box("hidden", 0, 0, 100, 50).invisible().child(
                box("item", 0, 0, 100, 50).occlude().cursor(Cursor::PointingHand).on_click(note("item"))))
            // A reset control that shows while the pointer is over its slider.
            .child(box("slider", 150, 0, 100, 50).group("slider").child(
                box("reset", 70, 0, 30, 30).invisible().cursor(Cursor::PointingHand).group_hover("slider", show)
                    .on_click(note("reset"))))
            // Shown by the hover of a group it lies outside of: nothing shows it here.
            .child(box("row", 0, 100, 50, 50).group("row").child(
                box("outside", 100, 0, 50, 50).invisible().occlude().group_hover("row", show).on_click(note("outside"))));
    });
    // The hidden item lies over the button here. Neither its occlusion, its listener nor its
    // cursor has any effect, so the button gets the click and the arrow stays. The hidden style is
    // set on the parent and covers the item inside it.
    window.simulate_click({50, 25});
    window.simulate_mouse_move({50, 25});
    EXPECT_EQ(window.platform_window().cursor(), Cursor::Arrow);

    // The reset control is at x 220 to 250, inside the slider that ends at 250. Moving there
    // hovers the group, and the frame drawn by settle makes the control visible, so that the click
    // after it can hit it.
    window.simulate_mouse_move({235, 15});
    window.settle();
    EXPECT_EQ(window.platform_window().cursor(), Cursor::PointingHand);
    window.simulate_click({235, 15});

    // The "outside" box covers 100 to 150 on both axes, while its row ends at x = 50. With the
    // pointer here the row is not hovered, so the box stays hidden and the button below it gets
    // the click.
    window.simulate_click({125, 125});
    EXPECT_EQ(*log, (std::vector<std::string>{"button", "reset", "button"}));
}

TEST(Pointer, DeferredOverlayIsDrawnLastAndHitFirst) {
    TestApp app;
    auto log = std::make_shared<std::vector<std::string>>();
    // The menu comes first in the tree, so without deferral the button, as the later sibling,
    // would be painted over it.
    TestWindow window = open_tree(app, {300, 200}, [log](Window&, App&) -> AnyElement {
        return root()
            .child(deferred(box("menu", 0, 0, 150, 150).bg(rgb(0x333333)).occlude().on_click(
                                [log](const ClickEvent&, Window&, App&) { log->push_back("menu"); }))
                       .priority(1))
            .child(box("button", 0, 0, 100, 100).bg(rgb(0x999999)).on_click([log](const ClickEvent&, Window&, App&) {
                log->push_back("button");
            }));
    });
    const auto quads = window.scene().all<Quad>();
    ASSERT_FALSE(quads.empty());
    // Quads are listed in paint order, so the last one is the topmost. It has the menu's bounds,
    // though the menu was added first.
    EXPECT_EQ(quads.back()->bounds, (Bounds{{0, 0}, {150, 150}}));
    // The point is inside both boxes. The deferred menu is tested first and occludes the button,
    // so the hit order follows the paint order and not the tree.
    window.simulate_click({50, 50});
    EXPECT_EQ(*log, (std::vector<std::string>{"menu"}));
}

TEST(Pointer, DeferredOverlayInAClippedPanelIsHitOutsideTheClip) {
    TestApp app;
    auto clicks = std::make_shared<int>(0);
    TestWindow window = open_tree(app, {300, 200}, [clicks](Window&, App&) -> AnyElement {
        // The panel clips its content to 50x50, but the menu inside it is deferred and reaches to
        // 150, 150.
        return root().child(box("panel", 0, 0, 50, 50).overflow_hidden().child(
            deferred(box("menu", 0, 0, 150, 150).on_click([clicks](const ClickEvent&, Window&, App&) { ++*clicks; }))
                .priority(1)));
    });
    // Far outside the panel's clip but inside the menu. An ordinary child would be cut off for hit
    // testing here; the deferred one is not bound by the clip of its parent.
    window.simulate_click({120, 120});
    EXPECT_EQ(*clicks, 1);
}

TEST(Pointer, DumpNamesTheListeners) {
    TestApp app;
    TestWindow window = open_tree(app, {300, 200}, [](Window&, App&) -> AnyElement {
        return root().child(box("target", 0, 0, 10, 10)
                                .on_click([](const ClickEvent&, Window&, App&) {})
                                .on_mouse_down(MouseButton::right(), [](const MouseDownEvent&, Window&, App&) {})
                                .on_mouse_up(MouseButton::navigate(NavigationDirection::Back),
                                             [](const MouseUpEvent&, Window&, App&) {})
                                .on_mouse_move([](const MouseMoveEvent&, Window&, App&) {})
                                .capture_mouse_down(MouseButton::left(), [](const MouseDownEvent&, Window&, App&) {})
                                .on_hover([](const bool&, Window&, App&) {}));
    });
    const base::JsonObject* node = find_dump_node(window.dump(), "target");
    ASSERT_NE(node, nullptr);
    std::vector<std::string> names;
    // The pointers are followed without a check, so the dump must hold a "listeners" array of
    // strings for this node, or the test would crash instead of failing.
    for (const base::JsonValue& v : *node->find("listeners")->as_array()) names.push_back(*v.as_string());
    // The names are grouped by kind and do not follow the order of the calls: the capture listener
    // was added after the move listener but stands beside the other mouse_down entry. The button
    // and the capture phase are added to the name after colons.
    EXPECT_EQ(names, (std::vector<std::string>{"click", "mouse_down:right", "mouse_down:left:capture", "mouse_up:back",
                                              "mouse_move", "hover"}));
}

TEST(PointerDeathTest, ClickListenerWithoutAnIdIsFatal) {
    // The statement runs in a child process, so the abort does not end the test program. The whole
    // app is built inside it, and the text is matched against what the child writes to its error
    // output.
    EXPECT_DEATH(
        {
            TestApp app;
            open_tree(app, {100, 100}, [](Window&, App&) -> AnyElement {
                // A plain div is used because box() would give it an id. Building and drawing the
                // tree is enough to abort; no click is needed.
                return div().size_full().on_click([](const ClickEvent&, Window&, App&) {});
            });
        },
        "needs an id");
}

}  // namespace
}  // namespace platform::ui
