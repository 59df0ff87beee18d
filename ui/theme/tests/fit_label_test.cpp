/*
 * Checks when a label shows its whole text, a shortened one or none, and how many frames it needs
 * to decide. Most tests use a harness that places one label in a slot of a chosen width, draws
 * until the window is idle, and reads the drawn texts back from the scene. Resting the pointer on
 * the label then shows whether a tooltip adds the full text. The tests run on a simulated clock,
 * so the tooltip delay costs no real time.
 */
#include "ui/theme/fit_label.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "platform/kit/init.hpp"
#include "platform/kit/assets.hpp"
#include "platform/ui/test_window.hpp"
#include "platform/ui/ui.hpp"
#include "ui/theme/text_width.hpp"
#include "ui/theme/type_style.hpp"

namespace ui::fit {
namespace {

namespace pui = platform::ui;
using namespace std::chrono_literals;

// A window whose root shows one label of the given width, which a test may change.
struct Harness {
    // Holds a pointer back to the harness and reads text, width and threshold at each render, so a
    // changed field shows up in the next frame. The harness must therefore stay at one address
    // while its window is open.
    struct Root {
        Harness* harness;
        pui::AnyElement render(pui::Window&, pui::Context<Root>&) {
            FitLabel label = harness->threshold
                                 ? FitLabel("tool-hint", harness->text).hide_below(*harness->threshold)
                                 : FitLabel("tool-hint", harness->text);
            // The slot may not shrink and the label fills it, so the label gets exactly the width
            // under test.
            return pui::div().size_full().flex_row().child(
                pui::div().id("slot").w(pui::px(harness->width)).flex_shrink_0().child(
                    apply_type_style(std::move(label).w_full(), BODY)));
        }
    };

    // Declared before the window and the root, so it is constructed before them and destroyed
    // after them. The text, width and threshold are likewise set before the constructor body opens
    // the window that renders them.
    pui::TestApp test{0, platform::kit::asset_source()};
    std::string text;
    float width;
    std::optional<float> threshold;
    std::optional<pui::TestWindow> window;
    std::optional<pui::Entity<Root>> root;

    Harness(std::string t, float w, std::optional<float> hide = std::nullopt)
        : text(std::move(t)), width(w), threshold(hide) {
        platform::kit::init(test.app());
        pui::WindowOptions options;
        options.size = {400, 80};
        window.emplace(pui::open_test_window<Root>(test, options, [this](pui::Window&, pui::App& a) {
            root = a.new_entity<Root>([this](pui::Context<Root>&) { return Root{this}; });
            return *root;
        }));
    }

    // Frames drawn until nothing more is asked for.
    int settle() { return window->settle(); }
    void relayout(float w) {
        width = w;
        // Assigning the plain field tells the window nothing; the notification is what makes the
        // root render again.
        test.app().notify(root->entity_id());
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> shown;
        for (const pui::GlyphRun* run : window->scene().all<pui::GlyphRun>()) shown.push_back(run->line.text);
        return shown;
    }
    // The texts once the pointer has rested on the label past the tooltip delay.
    std::vector<std::string> hovered_texts() {
        // The path joins the element ids from the slot down. The label has to be in the tree,
        // which holds for a hidden text too, since the label keeps its place.
        window->simulate_mouse_move(*window->center_of("slot/tool-hint"));
        window->settle();
        test.advance_clock(1s);
        window->settle();
        auto shown = texts();
        // Moves the pointer to the far corner of the 400 by 80 window, off the label, so that the
        // hover does not carry over into later checks.
        window->simulate_mouse_move({399, 79});
        window->settle();
        return shown;
    }
    // The label's text width in its own style.
    float text_width() { return measure_text_width(text, window->window(), 13, 400, 0) - 1; }
};

// The laid-out width of the element at a dump path.
float width_of(const pui::TestWindow& window, std::string_view path) {
    const base::JsonObject* node = pui::find_dump_node(window.dump(), path);
    // No real element has a negative width, so a missing one fails the caller's comparison.
    if (!node) return -1;
    // Bounds are listed as x, y, width, height.
    return float(*(*node->find("bounds")->as_array())[2].as_double());
}

TEST(FitLabel, FitsUpToHalfAPixelOverAndShortensBeyond) {
    // This wide harness only supplies the window and text system to measure with; each case below
    // builds its own.
    Harness probe("Razor cuts every clip at the playhead", 400);
    probe.settle();
    pui::TextStyle style = probe.window->window().text_style();
    style.size = 13;
    const float exact = probe.window->window().text_system().line_width(probe.text, style);
    // If the text measured 230 px, slots of 230 and 229.5 would show it whole, while 229.4 would
    // already shorten it.
    const struct {
        float width;
        bool whole;
    } cases[] = {{exact, true}, {exact - 0.5f, true}, {exact - 0.6f, false}, {exact - 30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Harness h(probe.text, c.width);
        EXPECT_LE(h.settle(), 2);  // at most one frame more than the first
        const auto shown = h.texts();
        ASSERT_EQ(shown.size(), 1u);
        if (c.whole) {
            EXPECT_EQ(shown.front(), h.text);
            EXPECT_EQ(h.hovered_texts(), shown);
        } else {
            EXPECT_TRUE(shown.front().ends_with("\u2026")) << shown.front();
            // The shortened label is still drawn, and the tooltip adds the full text after it.
            EXPECT_EQ(h.hovered_texts(), (std::vector<std::string>{shown.front(), h.text}));
        }
    }
}

TEST(FitLabel, AThresholdHidesASqueezedTextButKeepsItsRoom) {
    // A text about 150 px wide in BODY.
    const std::string text = "Drag to trim a clip's end";
    // With a threshold of 80, a slot of 100 is too narrow for the text but wide enough to show
    // part of it; 70 is under the threshold, so nothing is drawn.
    const struct {
        float width;
        const char* shows;  // "whole", "short" or "none"
    } cases[] = {{200, "whole"}, {100, "short"}, {70, "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Harness h(text, c.width, 80);
        h.settle();
        // Guards the premise of the table: the text must fit in 200 and overflow 100, or the cases
        // would no longer mean what they say.
        ASSERT_GT(h.text_width(), 130);
        ASSERT_LT(h.text_width(), 180);
        const auto shown = h.texts();
        const std::string kind = shown.empty() ? "none"
                                 : shown.front() == text ? "whole"
                                                         : "short";
        EXPECT_EQ(kind, c.shows);
        if (kind == "short") {
            EXPECT_EQ(h.hovered_texts().size(), 2u);
        } else {
            EXPECT_EQ(h.hovered_texts(), shown);  // no tooltip
        }
        // A hidden text keeps the label's place: the label still fills its slot.
        EXPECT_EQ(width_of(*h.window, "slot/tool-hint"), c.width);
    }
}

TEST(FitLabel, OneExtraFramePerChangeAndNoneWhenStable) {
    Harness h("Drag to trim a clip's end", 200, 80);
    h.settle();
    EXPECT_FALSE(h.window->frame_requested());
    // The order matters, as each step starts from the state the last one left. Going to 100 starts
    // shortening, 90 is still short, 70 hides the text, 75 is still hidden, and 200 clears
    // everything in a single extra frame.
    const struct {
        float width;
        int frames;  // frames until settled: the change, plus one when the flags change
    } steps[] = {{100, 2}, {90, 1}, {70, 2}, {75, 1}, {200, 2}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.width);
        h.relayout(s.width);
        EXPECT_EQ(h.settle(), s.frames);
    }
}

TEST(FitLabel, WithoutAThresholdItNeverHidesNorShrinksBelowTwentyPixels) {
    struct Squeezed {
        pui::AnyElement render(pui::Window&, pui::Context<Squeezed>&) {
            // The parent is only 5 px wide, so the label ends up wider than its parent, at its
            // floor of 20 px, and still draws a shortened text.
            return pui::div().w(pui::px(5)).flex_row().child(
                apply_type_style(FitLabel("doc-title", "Untitled project"), BODY));
        }
    };
    pui::TestApp test{0, platform::kit::asset_source()};
    platform::kit::init(test.app());
    pui::WindowOptions options;
    options.size = {100, 40};
    pui::TestWindow window = pui::open_test_window<Squeezed>(test, options, [](pui::Window&, pui::App& a) {
        return a.new_entity<Squeezed>([](pui::Context<Squeezed>&) { return Squeezed{}; });
    });
    window.settle();
    const auto runs = window.scene().all<pui::GlyphRun>();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs.front()->line.text.ends_with("\u2026"));
    EXPECT_EQ(width_of(window, "doc-title"), 20);
}

// A builder step called on an rvalue can hand back the label itself, which turns the assignment
// into a move onto itself. The id, text, threshold and style must all survive that.
TEST(FitLabel, ReassigningItsOwnBuilderStepKeepsItsFields) {
    FitLabel label("of-total", "of 24 clips");
    label = std::move(label).hide_below(60);
    label = std::move(label).max_w(pui::px(90));
    EXPECT_EQ(label.id(), pui::ElementId("of-total"));
    EXPECT_EQ(label.text(), "of 24 clips");
    EXPECT_EQ(label.threshold(), 60.f);
    EXPECT_EQ(label.style().max_width, pui::px(90));
}

TEST(FitLabel, AnEmptyTextNeverOverflows) {
    Harness h("", 20, 80);
    // A width of 20 is under the threshold of 80, yet one frame is enough: nothing overflows, so
    // no state changes and no second frame is asked for.
    EXPECT_EQ(h.settle(), 1);
    // Drawing no run at all and drawing an empty one are both accepted.
    EXPECT_TRUE(h.texts().empty() || h.texts().front().empty());
}

}  // namespace
}  // namespace ui::fit
