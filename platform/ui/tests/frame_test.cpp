// The frame: settling through prepaint measurements, keyed state, views and their
// notifications, and the window's life.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/action.hpp"
#include "window_fixture.hpp"

namespace frame_test {
// Poke is needed later to build a key binding.
LUMORA_ACTIONS(frame_test, Poke)
}  // namespace frame_test

namespace platform::ui {
namespace {

using testing::bounds_of;
using testing::open_tree;

// ---- an overflow row on measurement cells

struct RowMeasure {
    // Width of the row as its own canvas last saw it, empty until the first prepaint.
    std::optional<float> available;
    // One measured width per item. The first item to report sizes the whole list, so slots not yet
    // reported hold 0.
    std::vector<float> widths;
};

// Items of the given widths in a row; once measured, items are hidden until the rest plus a
// 28 px more button fits, from the first (end-packed) or from the last (start-packed).
struct ProbeRow {
    std::vector<float> widths;
    float gap = 8;
    bool align_start = false;

    // Chooses what to hide from the measurements of an earlier frame, then builds canvases that
    // measure again during prepaint and ask for another frame if something moved. The first frame
    // has no measurements and shows all items; the second one applies them.
    AnyElement render(Window& window, App& app) && {
        Entity<RowMeasure> measure = window.use_keyed_state<RowMeasure>(
            "row-measure", app, [](Window&, Context<RowMeasure>&) { return RowMeasure{}; });
        const RowMeasure& m = app.read(measure);
        std::vector<bool> hidden(widths.size(), false);
        // Measurements taken for another number of items are ignored, since total() indexes both
        // lists with the same i. All items are then shown and measured anew.
        if (m.available && m.widths.size() == widths.size()) {
            // Width needed by the items still shown, their gaps and, once something is hidden, one
            // more gap and the button. Three items of 100 need 300 + 16 = 316; with one hidden it
            // is 200 + 8 + 8 + 28 = 244, which fits into 250.
            auto total = [&] {
                float sum = 0;
                std::size_t shown = 0;
                bool any = false;
                for (std::size_t i = 0; i < widths.size(); ++i) {
                    if (hidden[i]) {
                        any = true;
                    } else {
                        sum += m.widths[i];
                        ++shown;
                    }
                }
                if (shown > 1) sum += gap * float(shown - 1);
                return any ? sum + gap + 28 : sum;
            };
            for (std::size_t k = 0; k < widths.size(); ++k) {
                if (total() <= *m.available + 0.5f) break;
                // With three items, the first to go is index 2 when packed from the start and
                // index 0 when packed from the end.
                hidden[align_start ? widths.size() - 1 - k : k] = true;
            }
        }
        // Builds an invisible probe that fills its parent, so the width it passes to write is the
        // parent's. The parent must be positioned, as the row and the items are, for the probe to
        // take its size from them.
        auto record = [](Entity<RowMeasure> cell, Fn<void(RowMeasure&, float)> write) {
            return canvas(
                [cell, write = std::move(write)](Bounds b, Window& w, App& a) {
                    a.update(cell, [&](RowMeasure& m, Context<RowMeasure>&) {
                        // write changes the cell in place, so the old values are copied first for
                        // the comparison.
                        RowMeasure before = m;
                        write(m, b.size.width);
                        auto moved = [](std::optional<float> x, std::optional<float> y) {
                            // A missing value counts as a move, which is what makes the first
                            // measurement ask for a second frame.
                            return !x || !y || std::abs(*x - *y) > 0.5f;
                        };
                        bool changed = moved(before.available, m.available) || before.widths.size() != m.widths.size();
                        // Entered only when both lists have the same length, so before.widths[i]
                        // is in range.
                        for (std::size_t i = 0; !changed && i < m.widths.size(); ++i) {
                            changed = std::abs(before.widths[i] - m.widths[i]) > 0.5f;
                        }
                        // Asking on every prepaint would keep the window drawing without end. The
                        // half pixel of tolerance also stops rounding differences from doing so.
                        if (changed) w.refresh();
                    });
                },
                nullptr)
                .absolute().top(px(0)).left(px(0)).size_full();
        };
        auto row = div().id("row").relative_position().flex_row().w_full().h(px(28)).items_center().gap(gap)
                       .when(!align_start, [](Div&& d) { return std::move(d).justify_end(); })
                       .child(record(measure, [](RowMeasure& m, float w) { m.available = w; }));
        for (std::size_t i = 0; i < widths.size(); ++i) {
            auto item = div().id(int(i)).relative_position().w(px(widths[i])).h(px(20)).flex_shrink_0()
                            .child(record(measure, [i, n = widths.size()](RowMeasure& m, float w) {
                                // Keeps the widths other items have already stored; when the count
                                // is unchanged this does nothing.
                                m.widths.resize(n, 0);
                                m.widths[i] = w;
                            }));
            // A hidden item leaves the flow but stays in the tree at its own width. Its probe goes
            // on reporting 100, so hiding it changes no measurement and the row can settle; it can
            // also come back when there is more room.
            if (hidden[i]) item = std::move(item).absolute().top(px(0)).left(px(0)).invisible();
            row = std::move(row).child(std::move(item));
        }
        if (std::find(hidden.begin(), hidden.end(), true) != hidden.end()) {
            // The width must equal the 28 that total() reserves.
            row = std::move(row).child(div().id("more").w(px(28)).h(px(28)).flex_shrink_0());
        }
        // This fixed width, not the 400 px window, is what the row's w_full resolves to.
        return div().w(px(250)).child(std::move(row));
    }
};

// An id that is not in the dump counts as not visible. A node that is found must carry
// style.visible, as the pointers to it are followed unchecked.
bool visible(const TestWindow& window, const std::string& id) {
    const base::JsonObject* node = find_dump_node(window.dump(), id);
    return node && *node->find("style")->as_object()->find("visible")->as_bool();
}

TEST(Frame, OverflowRowSettlesOnTheSecondFrame) {
    for (bool align_start : {false, true}) {
        SCOPED_TRACE(align_start ? "start-packed" : "end-packed");
        TestApp app;
        TestWindow window = open_tree(app, {400, 100}, [&](Window&, App&) {
            return AnyElement(ProbeRow{{100, 100, 100}, 8, align_start});
        });
        // Frame 1 measured and hid nothing.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(visible(window, "row/" + std::to_string(i)));
        ASSERT_TRUE(window.frame_requested());
        window.draw();
        const std::string gone = align_start ? "row/2" : "row/0";
        EXPECT_FALSE(visible(window, gone));
        EXPECT_TRUE(visible(window, "row/1"));
        EXPECT_TRUE(find_dump_node(window.dump(), "row/more"));
        EXPECT_FALSE(window.frame_requested());
        // One more frame with the item already hidden: it must measure the same and ask for
        // nothing further.
        window.draw();
        EXPECT_FALSE(window.frame_requested());
        EXPECT_FALSE(visible(window, gone));
    }
}

// ---- a fit label on a measuring probe

struct FitState {
    bool overflows = false;
    // Implies overflows: the text does not fit and the box is narrower than hide_below.
    bool squeezed = false;
};

struct FitProbeLabel {
    ElementId id;
    std::string text;
    // Left empty, the label is cut with an ellipsis but not hidden, however narrow it gets.
    std::optional<float> hide_below;

    AnyElement render(Window& window, App& app) && {
        Entity<FitState> state = window.use_keyed_state<FitState>(
            id, app, [](Window&, Context<FitState>&) { return FitState{}; });
        const FitState flags = app.read(state);
        // Invisible text still takes part in layout, so the label keeps its place in the row.
        AnyElement shown = flags.squeezed ? AnyElement(div().invisible().child(text)) : AnyElement(text);
        auto probe = canvas(
            [state, text = text, hide_below = hide_below](Bounds b, Window& w, App& a) {
                // Measures the full text on one line, not what was laid out. The result is the
                // same whether the text is shown, cut or invisible, so the flags cannot flip back
                // and forth between frames.
                const float width = w.text_system().line_width(text, w.text_style());
                FitState next;
                next.overflows = width > b.size.width + 0.5f;
                // A box of exactly 80 with a limit of 80 still shows its text, as the comparison
                // is strict.
                next.squeezed = next.overflows && hide_below && b.size.width < *hide_below;
                a.update(state, [&](FitState& s, Context<FitState>&) {
                    // Redraws just when a flag flips. A resize that leaves both flags as they were
                    // costs no extra frame.
                    if (s.overflows != next.overflows || s.squeezed != next.squeezed) {
                        s = next;
                        w.refresh();
                    }
                });
            },
            nullptr);
        // The small minimum width lets the box shrink below its text, without which there would be
        // no overflow to detect. The relative position anchors the absolute probe to this box.
        return div().id(id).relative_position().min_w(px(20)).overflow_hidden().whitespace_nowrap().text_ellipsis()
            .child(std::move(shown))
            .child(std::move(probe).absolute().top(px(0)).left(px(0)).size_full());
    }
};

TEST(Frame, FitLabelProbeFollowsTheTable) {
    TestApp app;
    const std::string text = "Drag to trim the clip";
    struct Case {
        float width;
        bool overflows, squeezed;
    };
    // The text is between 100 and 200 wide and the limit is 80: at 100 it is cut, at 70 it is
    // hidden, at 200 it fits.
    for (const Case& c : {Case{100, true, false}, Case{70, true, true}, Case{200, false, false}}) {
        SCOPED_TRACE(c.width);
        TestWindow window = open_tree(app, {400, 100}, [&](Window&, App&) {
            return div().flex_row().text_size(12).line_height(16)
                .child(div().w(px(c.width)).flex().child(FitProbeLabel{"tool-hint", text, 80.f}));
        });
        // Repeats the size and line height set on the tree above; the two must change together.
        const float natural = [&] {
            TextStyle s;
            s.size = 12;
            s.line_height = 16;
            return window.window().text_system().line_width(text, s);
        }();
        // Guards the table: with a font that puts the text outside this range, the expected flags
        // would no longer follow from the widths.
        ASSERT_GT(natural, 100);
        ASSERT_LT(natural, 200);
        // The probe asks for a second frame when a flag is set, so the scene is inspected only
        // once no request is left.
        window.settle();
        EXPECT_FALSE(window.frame_requested());
        auto runs = window.scene().all<GlyphRun>();
        if (c.squeezed) {
            EXPECT_TRUE(runs.empty());
            EXPECT_DOUBLE_EQ(bounds_of(window, "tool-hint")[2], c.width);  // the place is kept
        } else {
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs[0]->line.text.ends_with("\u2026"), c.overflows) << runs[0]->line.text;
            if (!c.overflows) {
                EXPECT_EQ(runs[0]->line.text, text);
            }
            EXPECT_LE(runs[0]->line.width, c.width + 0.5);
        }
    }
}

// ---- keyed state

struct Counter {
    int value = 0;
};

TEST(Frame, KeyedStateLivesWhileItsIdRenders) {
    TestApp app;
    bool show = true;
    std::vector<EntityId> seen;
    std::vector<FocusHandle> handles;
    TestWindow window = open_tree(app, {200, 100}, [&](Window& w, App& a) {
        // Returns before the id is used, which makes this a frame without it. Both returns are
        // AnyElement because the lambda needs a single return type.
        if (!show) return AnyElement(div());
        // Puts the key below "list", so the full id is list, then row 3. The pop further down must
        // match, or later ids would land under "list" too.
        w.push_element_id("list");
        Entity<Counter> state = w.use_keyed_state<Counter>(ElementId("row", 3), a, [](Window&, Context<Counter>&) {
            return Counter{};
        });
        handles.push_back(w.keyed_focus_handle(ElementId("row", 3)));
        w.pop_element_id();
        seen.push_back(state.entity_id());
        return AnyElement(div().id("list"));
    });
    // Taken after the first frame, so the Counter is already included.
    const std::size_t with_state = app.app().entity_count();
    window.draw();
    // One render came from open_tree and one from draw; both must have met the same entity and the
    // same focus handle.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(handles[0], handles[1]);
    // One frame without the id drops its state.
    show = false;
    window.draw();
    // Exactly one entity goes, the Counter. The focus handle shares its id but does not add to the
    // entity count.
    EXPECT_EQ(app.app().entity_count(), with_state - 1);
    EXPECT_EQ(window.window().keyed_state_count(), 0u);
    show = true;
    window.draw();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[2], seen[0]);
    EXPECT_NE(handles[2], handles[0]);
    // The same cell under its whole global id.
    int value = window.window().with_element_state<FocusHandle>(
        GlobalElementId{"list", ElementId("row", 3)},
        [&](std::optional<FocusHandle> previous, Window&) {
            EXPECT_EQ(previous, handles[2]);
            return std::pair{7, *previous};
        });
    EXPECT_EQ(value, 7);
}

TEST(Frame, ElementStateCarriesFromFrameToFrameAndANestedUseStartsEmpty) {
    TestApp app;
    bool show = true;
    std::vector<std::optional<int>> outer, inner;
    TestWindow window = open_tree(app, {200, 100}, [&](Window& w, App&) {
        if (!show) return AnyElement(div());
        w.push_element_id("panel");
        const int kept = w.with_element_state<int>("count", [&](std::optional<int> previous, Window& ww) {
            // Over the three frames this sees nothing, then 1, then 2, because each frame stores
            // the previous value plus one.
            outer.push_back(previous);
            // The same cell again while the first use holds it: nothing yet, and what the
            // outer use keeps wins.
            ww.with_element_state<int>(GlobalElementId{"panel", "count"}, [&](std::optional<int> p, Window&) {
                inner.push_back(p);
                // The -1 would show up as the next frame's previous value if the nested use were
                // stored last.
                return std::pair{0, -1};
            });
            const int next = previous.value_or(0) + 1;
            return std::pair{next, next};
        });
        w.pop_element_id();
        return AnyElement(div().id("panel").child(std::to_string(kept)));
    });
    window.draw();
    window.draw();
    EXPECT_EQ(outer, (std::vector<std::optional<int>>{std::nullopt, 1, 2}));
    EXPECT_EQ(inner, (std::vector<std::optional<int>>{std::nullopt, std::nullopt, std::nullopt}));
    // The nested use names the same cell by its full id, so it adds no second one.
    EXPECT_EQ(window.window().keyed_state_count(), 1u);
    show = false;
    window.draw();
    EXPECT_EQ(window.window().keyed_state_count(), 0u);
    show = true;
    window.draw();
    // A single frame without the id was enough to lose the count.
    EXPECT_EQ(outer.back(), std::nullopt);
}

// ---- views

struct Label {
    std::string text;
    // Counts calls of render, so a test can tell whether a frame really rebuilt the view.
    int renders = 0;
    AnyElement render(Window&, Context<Label>&) {
        ++renders;
        return div().id("label").child(text);
    }
};

struct Shell {
    Entity<Label> label;
    AnyElement render(Window& window, Context<Shell>&) {
        // Writes the frame number into the title, which gives tests an effect of rendering that
        // they can see on the platform window.
        window.set_title("Shell: " + std::to_string(window.frame_number()));
        return div().id("shell").size_full().child(label);
    }
};

// The label is handed out through the parameter while Shell holds a second handle, so dropping the
// caller's copy alone does not release it. Unlike open_tree, this leaves the first frame undrawn,
// and tests call draw themselves.
TestWindow open_shell(TestApp& app, Entity<Label>& label) {
    label = app.app().new_entity<Label>([](Context<Label>&) { return Label{"hello"}; });
    WindowOptions options;
    options.size = {320, 200};
    options.title = "Shell";
    return open_test_window<Shell>(app, options, [&](Window&, App& a) {
        return a.new_entity<Shell>([&](Context<Shell>&) { return Shell{label}; });
    });
}

TEST(Frame, NotifyingARenderedViewRedrawsItsWindow) {
    TestApp app;
    Entity<Label> label;
    TestWindow window = open_shell(app, label);
    EXPECT_TRUE(window.frame_requested());
    window.draw();
    EXPECT_FALSE(window.frame_requested());
    EXPECT_EQ(app.app().read(label).renders, 1);
    app.app().update(label, [](Label& l, Context<Label>& cx) {
        l.text = "changed";
        // Notifying twice within one update must still leave a single draw enough to show the
        // change.
        cx.notify();
        cx.notify();
    });
    EXPECT_TRUE(window.frame_requested());
    window.draw();
    ASSERT_EQ(window.scene().all<GlyphRun>().size(), 1u);
    EXPECT_EQ(window.scene().all<GlyphRun>()[0]->line.text, "changed");
    // An entity the window does not show leaves it alone.
    auto other = app.app().new_entity<Label>([](Context<Label>&) { return Label{"x"}; });
    // This entity has the same type as the one on screen, so what counts is which entity was
    // rendered, not its type.
    app.app().update(other, [](Label&, Context<Label>& cx) { cx.notify(); });
    EXPECT_FALSE(window.frame_requested());
}

TEST(Frame, WindowTitleSizeScaleAndFrameRequests) {
    TestApp app;
    Entity<Label> label;
    TestWindow window = open_shell(app, label);
    EXPECT_EQ(window.platform_window().title(), "Shell");
    window.draw();
    // The title from the options holds until the first render replaces it.
    EXPECT_EQ(window.platform_window().title(), "Shell: 1");
    EXPECT_EQ(window.window().viewport_size(), (Size{320, 200}));
    window.resize({500, 300});
    window.set_scale(2);
    window.draw();
    // Bounds stay in logical units: with a scale of 2 the shell is still 500 by 300.
    EXPECT_EQ(bounds_of(window, "shell"), (std::array<double, 4>{0, 0, 500, 300}));
    EXPECT_EQ(window.window().scale_factor(), 2);
    // on_next_frame asks for the frame and runs at its start.
    std::uint64_t ran_in = 0;
    window.window().on_next_frame([&](Window& w, App&) { ran_in = w.frame_number(); });
    EXPECT_TRUE(window.frame_requested());
    window.draw();
    // The callback saw the number the frame still has after the draw, so the counter moves on
    // before the callbacks run.
    EXPECT_EQ(ran_in, window.window().frame_number());
    // New key bindings redraw the windows.
    EXPECT_FALSE(window.frame_requested());
    auto binding = KeyBinding::create("cmd-z", std::make_unique<frame_test::Poke>());
    std::vector<KeyBinding> bindings;
    bindings.push_back(std::move(*binding));
    app.app().bind_keys(std::move(bindings));
    EXPECT_TRUE(window.frame_requested());
}

TEST(Frame, ClosingAWindowFreesWhatItHeld) {
    TestApp app;
    // Counted before the label exists, so the comparison at the end covers the label as well as
    // the shell.
    const std::size_t before = app.app().entity_count();
    Entity<Label> label;
    TestWindow window = open_shell(app, label);
    window.draw();
    // Its use count shows whether the observer's closure still exists: a second owner while it
    // does, 1 once it is destroyed.
    auto capture = std::make_shared<int>(0);
    int calls = 0;
    Subscription scoped = window.window().observe<Label>(label, [capture, &calls](Entity<Label>, Window&, App&) {
        ++calls;
        return true;
    });
    app.app().update(label, [](Label&, Context<Label>& cx) { cx.notify(); });
    EXPECT_EQ(calls, 1);
    int closed = 0;
    Subscription on_closed = app.app().on_window_closed([&](App&) { ++closed; });
    window.platform_window().press_close();
    app.run_until_parked();
    EXPECT_FALSE(window.is_open());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(capture.use_count(), 1);  // the window's observation is gone with its captures
    // The label is still alive through the local handle, so silence here comes from the closed
    // window and not from a released entity.
    app.app().update(label, [](Label&, Context<Label>& cx) { cx.notify(); });
    EXPECT_EQ(calls, 1);
    label = Entity<Label>();
    // The last handle to the label has just been dropped; the count is compared after one more
    // update has gone through the app.
    app.app().update([](App&) {});
    EXPECT_EQ(app.app().entity_count(), before);
    // The handle no longer finds the window.
    WindowHandle<Shell> handle(window.handle().id());
    auto result = handle.update(app.app(), [](Shell&, Window&, Context<Shell>&) { return 1; });
    ASSERT_FALSE(result);
    EXPECT_EQ(error_text(result.error()), "window not found");
    EXPECT_TRUE(app.app().windows().empty());
}

struct Changed {
    int to;
};

// An observer entity that watches a label inside a window.
struct Watcher {
    std::vector<std::string> seen;
    Subscription observing;
    Subscription subscribing;
};

TEST(Frame, WindowScopedObservationsPassTheWindowAndEndWithIt) {
    TestApp app;
    Entity<Label> label;
    TestWindow window = open_shell(app, label);
    window.draw();
    Entity<Watcher> watcher = app.app().new_entity<Watcher>([&](Context<Watcher>& cx) {
        Watcher w;
        Window& win = window.window();
        w.observing = cx.observe_in(label, win, [](Watcher& self, Entity<Label>, Window& in, Context<Watcher>&) {
            self.seen.push_back("notify in " + std::to_string(in.id()));
        });
        w.subscribing = cx.subscribe_in<Changed>(label, win, [](Watcher& self, Entity<Label>, const Changed& e,
                                                                  Window&, Context<Watcher>&) {
            self.seen.push_back("changed to " + std::to_string(e.to));
        });
        return w;
    });
    // Both handlers have run by the time update returns, in the order in which notify and emit
    // were called.
    app.app().update(label, [](Label&, Context<Label>& cx) {
        cx.notify();
        cx.emit(Changed{4});
    });
    const std::string id = std::to_string(window.handle().id());
    EXPECT_EQ(app.app().read(watcher).seen, (std::vector<std::string>{"notify in " + id, "changed to 4"}));
    window.window().remove();
    app.run_until_parked();
    app.app().update(label, [](Label&, Context<Label>& cx) {
        cx.notify();
        cx.emit(Changed{5});
    });
    // Watcher, label and both subscriptions still exist, so it is the window's end that silences
    // them.
    EXPECT_EQ(app.app().read(watcher).seen.size(), 2u);
    // Ending a subscription after its window closed is harmless.
    app.app().update(watcher, [](Watcher& w, Context<Watcher>&) { w.observing = Subscription(); });
}

TEST(Frame, AppearanceChangesReachTheWindowsObservers) {
    TestApp app;
    // Set before the window opens, so the window starts out dark.
    app.platform().set_appearance(Appearance::Dark);
    Entity<Label> label;
    TestWindow window = open_shell(app, label);
    EXPECT_EQ(window.window().appearance(), Appearance::Dark);
    window.draw();
    std::vector<Appearance> seen;
    Subscription observing = window.window().observe_appearance([&](Window& w, App&) { seen.push_back(w.appearance()); });
    window.platform_window().set_appearance(Appearance::Light);
    // Setting the value it already has must not call the observer again, hence one entry below and
    // not two.
    window.platform_window().set_appearance(Appearance::Light);
    EXPECT_EQ(seen, std::vector<Appearance>{Appearance::Light});
    EXPECT_TRUE(window.frame_requested());
    observing = Subscription();
    // A real change, but the subscription was replaced one line earlier, so the list stays at one
    // entry.
    window.platform_window().set_appearance(Appearance::Dark);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(Frame, UpdateWindowReachesTheRootView) {
    TestApp app;
    Entity<Label> label;
    TestWindow window = open_shell(app, label);
    WindowHandle<Shell> handle(window.handle().id());
    // No frame has been drawn yet: the root view can be reached as soon as the window is open, and
    // the closure's result comes back to the caller.
    auto text = app.app().update_window(handle, [](Shell& shell, Window& w, Context<Shell>& cx) {
        EXPECT_EQ(w.id(), shell.label.entity_id() ? w.id() : 0);
        return cx.read(shell.label).text;
    });
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "hello");
    ASSERT_TRUE(app.app().active_window());
    EXPECT_EQ(app.app().active_window()->id(), window.handle().id());
}

// A render-once record is taken out once, when it is laid out.
struct Once {
    // Points to the test's counter, because the record itself is used up by rendering and could
    // not carry a count on to the next frame.
    int* renders;
    AnyElement render(Window&, App&) && {
        ++*renders;
        return div().id("once").w(px(10)).h(px(10));
    }
};

TEST(Frame, ComponentsRenderOncePerFrame) {
    TestApp app;
    int renders = 0;
    // The closure makes a new Once for each frame, as render takes the record by rvalue. open_tree
    // has drawn one frame, so the count is already 1.
    TestWindow window = open_tree(app, {100, 100}, [&](Window&, App&) { return AnyElement(Once{&renders}); });
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(bounds_of(window, "once")[2], 10);
    window.draw();
    EXPECT_EQ(renders, 2);
}

TEST(FrameDeathTest, ViewOfTheWrongTypeIsFatal) {
    TestApp app;
    auto label = app.app().new_entity<Label>([](Context<Label>&) { return Label{"x"}; });
    // Naming the wrong type is accepted at this point; the mismatch comes out when the view is
    // rendered.
    AnyView view = AnyView::of<Shell>(label);
    // The statement runs in a child process, so the abort does not end the test run. The text must
    // match what the child prints to stderr.
    EXPECT_DEATH(
        {
            open_tree(app, {100, 100}, [&](Window&, App&) { return AnyView(view).into_element(); });
        },
        "view rendered as the wrong type");
}

}  // namespace
}  // namespace platform::ui
