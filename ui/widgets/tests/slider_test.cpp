/*
 * Checks a slider from its plain arithmetic up to its behaviour in a window. The first two tests
 * call the commit, geometry and text functions directly with tables of ordinary and broken input.
 * The others open a slider through a small fixture in which a reported value is logged, stored and
 * shown on the next frame, so each input starts from the result of the one before. Pointer
 * positions come from the laid-out bounds, and input is settled before the log or the scene is
 * read.
 */
#include "ui/widgets/slider.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "widget_window.hpp"

namespace ui::components::slider {
namespace {

using namespace ui::widgets::testing;
namespace pui = platform::ui;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The range holds min, max, step and the current value; no result means there is nothing to
// report. Steps count from min, not from zero: with min 0.5, a proposal of 2 is 1.5 steps, rounds
// to 2 and becomes 2.5. A step of 0 leaves the value unsnapped. The tiny addition to 5 is lost in
// double precision and so changes nothing, while 1e-12 survives. NaN in the proposal or a limit,
// or min above max, commits nothing.
TEST(Slider, CommitSnapsToStepsClampsAndDropsWhatChangesNothing) {
    const struct {
        SliderRange range;
        double proposal;
        std::optional<double> committed;
    } cases[] = {
        {{0.5, 10, 1, 0}, 2, 2.5},
        {{0, 10, 1, 0}, 2.5, 3},
        {{-10, 10, 1, 0}, -2.5, -2},  // 7.5 steps round away from zero
        {{0, 100, 0, 0}, 120, 100},
        {{0, 100, 0, 5}, 5 + 2.220446049250313e-16, std::nullopt},
        {{0, 100, 0, 5}, 5 + 1e-12, 5 + 1e-12},
        {{3, 3, 0, 0}, 50, 3},
        {{3, 3, 0, 3}, 50, std::nullopt},
        {{0, 100, 0, 5}, nan, std::nullopt},
        {{nan, 100, 0, 5}, 50, std::nullopt},
        {{0, nan, 0, 5}, 50, std::nullopt},
        {{10, 0, 0, 5}, 50, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commit_value(c.range, c.proposal), c.committed)
            << c.range.min << ".." << c.range.max << " step " << c.range.step << " at "
            << c.proposal;
    }
}

// Positions are fractions of the track: 50 in -100..100 sits at 150 / 200 = 0.75. The fill runs
// between default and value with the smaller end first. A default at min or NaN gets no mark, and
// the fill starts at 0. An empty or reversed range puts everything at 0, and a NaN value puts the
// thumb there, so no NaN reaches the layout.
TEST(Slider, TrackGeometryMarksTheDefaultAndFillsFromIt) {
    const struct {
        double value, def, min, max;
        float thumb;
        std::optional<float> mark;
        float from, to;
    } cases[] = {
        {50, 0, -100, 100, 0.75f, 0.5f, 0.5f, 0.75f},
        {-50, 0, -100, 100, 0.25f, 0.5f, 0.25f, 0.5f},
        {30, 0, 0, 100, 0.3f, std::nullopt, 0, 0.3f},
        {5, 5, 5, 5, 0, std::nullopt, 0, 0},
        {nan, 0, -1, 1, 0, 0.5f, 0, 0.5f},
        {0.5, nan, 0, 1, 0.5f, std::nullopt, 0, 0.5f},
        {0.5, 0.2, 1, 0, 0, std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        const TrackGeometry g = track_geometry(c.value, c.def, c.min, c.max);
        EXPECT_FLOAT_EQ(g.thumb, c.thumb) << c.value;
        EXPECT_EQ(g.mark, c.mark) << c.value;
        EXPECT_FLOAT_EQ(g.fill_from, c.from) << c.value;
        EXPECT_FLOAT_EQ(g.fill_to, c.to) << c.value;
        EXPECT_FALSE(std::isnan(g.thumb) || std::isnan(g.fill_from) || std::isnan(g.fill_to));
    }
    EXPECT_EQ(value_text(12, 0, "px"), "12 px");
    // Two decimals are an upper limit: the trailing zero of 1.50 is dropped.
    EXPECT_EQ(value_text(1.5, 2, std::nullopt), "1.5");
}

// A slider whose value lives here: every change is logged and shown on the next frame.
struct Model {
    double value = 0;
    std::vector<double> changes;
};

// Members are destroyed in reverse order, so the window goes before the app it was opened in. The
// builder captures copies and the shared model rather than this object.
struct SliderWindow {
    WidgetApp w;
    std::shared_ptr<Model> model = std::make_shared<Model>();
    std::optional<pui::TestWindow> window;
    SliderWindow(double value, double min, double max, double def, double step,
                 std::optional<std::string> unit = std::nullopt, std::uint16_t decimals = 0,
                 bool reports = true) {
        // Must come before the window opens, because the first frame already reads the value from
        // the model.
        model->value = value;
        window.emplace(open_tree(w, {400, 120}, [=, m = model](pui::Window&, pui::App&) {
            Slider s = Slider("size", "Size")
                           .value(m->value)
                           .range(min, max)
                           .default_value(def)
                           .step(step)
                           .decimals(decimals);
            if (unit) s = std::move(s).unit(*unit);
            // With reports false no handler is attached, so the model keeps its first value
            // whatever the user does.
            if (reports) {
                s = std::move(s).on_change([m](double v, pui::Window& win, pui::App&) {
                    m->changes.push_back(v);
                    m->value = v;
                    // Storing the value does not redraw by itself; the refresh asks for the frame
                    // in which the builder reads it again.
                    win.refresh();
                });
            }
            return pui::div().p(20).w(pui::px(300)).child(std::move(s));
        }));
    }
    pui::TestWindow& win() { return *window; }
    // ASSERT_TRUE needs a function returning void, and a failure leaves this helper only, not the
    // test that called it.
    void keys(std::string_view k) {
        ASSERT_TRUE(win().simulate_keystrokes(k));
        win().settle();
    }
    // Presses the thumb at its centre to give the track the focus. The press may itself commit a
    // value, so the log is cleared last and later counts cover the keys alone.
    void focus_track() {
        win().simulate_mouse_down(centre_of(win(), "thumb"));
        win().simulate_mouse_up(centre_of(win(), "thumb"));
        win().settle();
        model->changes.clear();
    }
    std::array<float, 4> track() { return bounds_of(win(), "track"); }
};

TEST(Slider, KeysStepByTheStepTenfoldWithShiftAndOthersPassOn) {
    SliderWindow s(5, 0, 10, 0, 0.1);
    s.focus_track();
    s.keys("right");
    s.keys("shift-right");
    s.keys("left");
    s.keys("down");
    s.keys("home");
    s.keys("end");
    s.keys("pageup");
    ASSERT_EQ(s.model->changes.size(), 6u);
    EXPECT_NEAR(s.model->changes[0], 5.1, 1e-9);
    EXPECT_NEAR(s.model->changes[1], 6.1, 1e-9);
    EXPECT_NEAR(s.model->changes[3], 5.9, 1e-9);
    EXPECT_EQ(s.model->changes[4], 0);
    EXPECT_EQ(s.model->changes[5], 10);
}

// The first click at the middle commits about 50; the second at the same point counts as a
// double-click and brings back the default, 25. The move that follows still reports the left
// button as held, so a drag left open would show up as a third change.
TEST(Slider, DoubleClickRestoresTheDefaultWithoutADrag) {
    SliderWindow s(80, 0, 100, 25, 0);
    const pui::Point at = centre_of(s.win(), "track");
    s.win().simulate_click(at);
    s.win().settle();
    s.win().simulate_click(at);
    s.win().settle();
    ASSERT_EQ(s.model->changes.size(), 2u);
    EXPECT_NEAR(s.model->changes[0], 50, 1);
    EXPECT_EQ(s.model->changes[1], 25);
    s.win().simulate_mouse_move({at.x + 60, at.y}, pui::MouseButton::left());
    s.win().settle();
    EXPECT_EQ(s.model->changes.size(), 2u);  // no drag after a double-click
}

TEST(Slider, DraggingPastEitherEndCommitsTheEndsAlsoOutsideTheSlider) {
    SliderWindow s(50, 0, 100, 0, 0);
    const auto t = s.track();
    // A quarter along the track gives 25. The next two points lie left of the track and near the
    // window's corner, and must still reach the slider and clamp to 0 and 100. The move after the
    // release reports a held button but must add nothing.
    s.win().simulate_mouse_down({t[0] + t[2] * 0.25f, t[1] + 9});
    s.win().settle();
    s.win().simulate_mouse_move({t[0] - 15, 100}, pui::MouseButton::left());
    s.win().settle();
    s.win().simulate_mouse_move({395, 115}, pui::MouseButton::left());
    s.win().settle();
    s.win().simulate_mouse_up({395, 115});
    s.win().settle();
    s.win().simulate_mouse_move({t[0] + 10, t[1] + 9}, pui::MouseButton::left());
    s.win().settle();
    ASSERT_EQ(s.model->changes.size(), 3u);
    EXPECT_NEAR(s.model->changes[0], 25, 0.5);
    EXPECT_EQ(s.model->changes[1], 0);
    EXPECT_EQ(s.model->changes[2], 100);
}

// A percentage is taken of the current value, not of the range: 50% with the value at 20 gives 10.
// The unit may be typed along with the number. Text that is no number commits nothing but closes
// the entry, just as escape does.
TEST(Slider, TypedSumsCommitAndEscapeDoesNot) {
    const struct {
        const char* typed;
        std::vector<double> changes;
    } cases[] = {
        {"ctrl-a 5 0 % enter", {10}},         {"ctrl-a 1 2 + 4 enter", {16}},
        {"ctrl-a 1 2 space p x enter", {12}}, {"ctrl-a 1 2 escape", {}},
        {"ctrl-a a b c enter", {}},
    };
    for (const auto& c : cases) {
        SliderWindow s(20, 0, 100, 0, 0, "px");
        click(s.win(), "value");
        s.win().settle();
        // While the entry is open the value node is gone; its return after the keys shows that the
        // entry has closed.
        EXPECT_FALSE(has_node(s.win(), "value"));
        s.keys(c.typed);
        EXPECT_EQ(s.model->changes, c.changes) << c.typed;
        EXPECT_TRUE(has_node(s.win(), "value")) << c.typed;
    }
}

TEST(Slider, AnEntryThatLosesTheFocusCommitsAndTheValueShowsTrimmed) {
    SliderWindow s(1.5, 0, 10, 0, 0, std::nullopt, 2);
    auto texts = drawn_texts(s.win());
    EXPECT_NE(std::ranges::find(texts, "1.5"), texts.end());
    click(s.win(), "value");
    s.win().settle();
    texts = drawn_texts(s.win());
    EXPECT_NE(std::ranges::find(texts, "1.5"), texts.end());
    s.keys("ctrl-a 3");
    const auto t = s.track();
    // This one click does two things: the press on the track commits a value near 0, and the entry
    // losing the focus commits the typed 3. The 3 must come second in the log, so it is what the
    // slider ends with.
    s.win().simulate_click({t[0] + 1, t[1] + 9});
    s.win().settle();
    ASSERT_EQ(s.model->changes.size(), 2u);
    EXPECT_EQ(s.model->changes[1], 3);
    EXPECT_TRUE(has_node(s.win(), "value"));
}

TEST(Slider, TheResetShowsOnlyWhileThePointerIsOverAChangedSlider) {
    {
        SliderWindow s(5, 0, 10, 5, 0);
        EXPECT_FALSE(has_node(s.win(), "reset"));
    }
    // Shown without decimals, 5.001 reads as 5, yet it differs from the default and must offer the
    // reset.
    SliderWindow s(5.001, 0, 10, 5, 0);
    // Any sprite in the scene counts, so the test relies on the reset's icon being the only one
    // drawn.
    auto visible = [&] { return !s.win().scene().all<pui::MonoSprite>().empty(); };
    s.win().simulate_mouse_move({395, 115});
    s.win().settle();
    EXPECT_FALSE(visible());
    s.win().simulate_mouse_move(centre_of(s.win(), "label"));
    s.win().settle();
    EXPECT_TRUE(visible());
    click(s.win(), "reset");
    s.win().settle();
    EXPECT_EQ(s.model->changes, std::vector<double>{5});
}

// No change can be logged here, so the test checks that a drag runs through without a handler and
// that the typed entry still opens on a click and closes on enter.
TEST(Slider, WithoutAHandlerItStillDragsAndEdits) {
    SliderWindow s(50, 0, 100, 0, 0, std::nullopt, 0, false);
    const auto t = s.track();
    s.win().simulate_mouse_down({t[0] + 5, t[1] + 9});
    s.win().settle();
    s.win().simulate_mouse_move({t[0] + 50, t[1] + 9}, pui::MouseButton::left());
    s.win().settle();
    s.win().simulate_mouse_up({t[0] + 50, t[1] + 9});
    click(s.win(), "value");
    s.win().settle();
    EXPECT_FALSE(has_node(s.win(), "value"));
    s.keys("7 enter");
    EXPECT_TRUE(has_node(s.win(), "value"));
}

// The track is a slider named by the caption with its value; the value is a button named by
// the caption too (its tooltip, the typing hint, describes it), and the typed entry it opens a
// text input of that name.
TEST(Slider, TheTrackTheValueAndTheTypedEntryAreNamedByTheCaption) {
    SliderWindow s(12, 0, 100, 0, 1, "px");
    const base::JsonObject* track = find_node(s.win().dump(), "track");
    EXPECT_EQ(pui::dump_accessible_text(track, "role"), "slider");
    EXPECT_EQ(pui::dump_accessible_text(track, "label"), "Size");
    EXPECT_EQ(pui::dump_accessible_text(track, "value_text"), "12 px");
    const base::JsonObject* value = find_node(s.win().dump(), "value");
    EXPECT_EQ(pui::dump_accessible_text(value, "role"), "button");
    EXPECT_EQ(pui::dump_accessible_text(value, "label"), "Size: 12 px");
    EXPECT_EQ(pui::dump_accessible_text(value, "description"),
              "Type a number, or a sum such as 12+4 or 50%.");
    click(s.win(), "value");
    s.win().settle();
    bool entry = false;
    // The entry is searched for by role and name in the whole accessibility tree, because those
    // are what a screen reader goes by.
    for (const pui::AccessibilityNode& node : s.win().window().accessibility_tree()->nodes())
        entry |= node.props.role == pui::Role::TextInput && node.props.label == "Size";
    EXPECT_TRUE(entry);
}

}  // namespace
}  // namespace ui::components::slider
