// The widgets in light and dark at 1x and 2x against their goldens, and a slider's picture read
// by an independent reader: the thumb at 75 % of the track and the focus ring's colours.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "base/testing/command_run.hpp"
#include "base/testing/scratch_dir.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/button.hpp"
#include "ui/widgets/checklist.hpp"
#include "ui/widgets/icon_button.hpp"
#include "ui/widgets/section.hpp"
#include "ui/widgets/segmented.hpp"
#include "ui/widgets/slider.hpp"
#include "ui/widgets/tab_strip.hpp"
#include "widget_style.hpp"
#include "widget_window.hpp"

namespace ui::widgets {
namespace {

using namespace testing;
namespace pui = platform::ui;
namespace uc = ui::components;

// Builds one tree that puts the widgets side by side in contrasting states, so a single picture
// covers button variants, selected and disabled icon buttons, a chosen segment, two slider tracks
// and a half-done checklist. It is rebuilt with each frame, so it must depend on nothing but the
// app's theme; anything that varied between runs would change the goldens.
pui::AnyElement sheet(pui::App& app) {
    const ThemeColours& c = theme_colours(app);
    // Each call makes a new flex row, so the two rows of buttons share alignment and gap without
    // sharing an element.
    auto row = [] { return pui::div().flex_row().items_center().gap(8); };
    using uc::button::Button;
    using uc::button::ButtonVariant;
    return pui::div()
        .size_full()
        .flex_col()
        .bg(c.background)
        .child(uc::tabs::TabStrip("tabs")
                   .tab({"a", "Holiday film", false})
                   .tab({"b", "Interview", true}))
        .child(
            pui::div()
                .flex_row()
                .items_start()
                .gap(20)
                .p(16)
                .child(
                    pui::div()
                        .flex_col()
                        .gap(10)
                        .child(row()
                                   .child(Button("p", "Export").variant(ButtonVariant::Primary))
                                   .child(Button("s", "Cancel"))
                                   .child(Button("g", "Skip").variant(ButtonVariant::Ghost))
                                   .child(Button("d", "Remove")
                                              .variant(ButtonVariant::Danger)
                                              .icon("trash")))
                        .child(
                            row()
                                .child(IconButton("cut", "scissors").tooltip("Razor"))
                                .child(IconButton("snap", "magnet").tooltip("Snapping").selected())
                                .child(IconButton("undo", "undo-2").tooltip("Undo").disabled())
                                .child(uc::segmented::SegmentedControl("speed")
                                           .selected(1)
                                           .segment({"Fast", std::nullopt, std::nullopt})
                                           .segment({"Balanced", std::nullopt, std::nullopt})))
                        .child(pui::div()
                                   .w(pui::px(260))
                                   .child(uc::section::Section("look", "Transform")
                                              .child(uc::slider::Slider("opacity", "Opacity")
                                                         .range(0, 100)
                                                         .value(80)
                                                         .default_value(100)
                                                         .unit("%"))
                                              .child(uc::slider::Slider("temp", "Temperature")
                                                         .range(-100, 100)
                                                         .value(-30)
                                                         .track_kind(
                                                             uc::slider::TrackKind::Temperature)))))
                .child(uc::checklist::Checklist("guide", "Get started")
                           .item("Import a clip", true)
                           .item("Drag it to the timeline", false)
                           .hint("Drop it on the first video track")
                           .on_close([](pui::Window&, pui::App&) {})));
}

// Compares four pictures, one per theme and scale: widgets-light, widgets-light@2x, widgets-dark
// and widgets-dark@2x. A changed label, size or state in sheet() alters all four.
TEST(WidgetGoldens, TheSheetInLightAndDarkAtScales1And2) {
    for (bool dark : {false, true}) {
        for (float scale : {1.f, 2.f}) {
            // A new app per combination keeps hover, focus and theme of one picture out of the
            // next.
            WidgetApp w(dark);
            pui::TestWindow window =
                open_tree(w, {700, 330}, [](pui::Window&, pui::App& a) { return sheet(a); });
            // The scale has to be set before settle(), so that the frame compared below is laid
            // out and drawn at it.
            window.set_scale(scale);
            // Parks the pointer 5 px inside the bottom right corner of the 700 by 330 window,
            // within the 16 px padding, so that no widget is pictured in its hover state.
            window.simulate_mouse_move({695, 325});
            window.settle();
            std::string name = std::string("widgets-") + (dark ? "dark" : "light");
            if (scale == 2) name += "@2x";
            expect_golden(window, name, scale);
        }
    }
}

// Draws a focused slider to a PNG and lets a Python script find the thumb and the colours around
// it, so the check does not rest on the toolkit's own account of the scene. The value 50 in the
// range -100 to 100 lies at (50 + 100) / 200 = 0.75 of the track.
TEST(SliderPicture, TheThumbSitsAt75PercentAndTheRingHasItsColours) {
    for (bool dark : {false, true}) {
        WidgetApp w(dark);
        pui::TestWindow window = open_tree(w, {400, 100}, [](pui::Window&, pui::App& a) {
            return pui::div()
                .size_full()
                .bg(theme_colours(a).background)
                .p(40)
                .child(uc::slider::Slider("pan", "Pan")
                           .range(-100, 100)
                           .default_value(0)
                           .value(50)
                           .step(1));
        });
        // The focus ring is part of what is measured, so the slider must have the keyboard focus
        // before the picture is taken.
        ASSERT_TRUE(window.simulate_keystrokes("tab"));
        window.settle();
        // The bounds are x, y, width and height in window coordinates, in that order.
        const auto track = bounds_of(window, "track");
        base::test::ScratchDir scratch;
        const auto png = scratch.path() / "slider.png";
        // At scale 1 a window coordinate is also a pixel coordinate of the PNG, which lets the
        // track's bounds be handed to the script unconverted.
        ASSERT_TRUE(pui::render_png(window.window(), png, 1));
        const int row = int(track[1] + 9);
        // The script gets the picture, the pixel row to scan and the track's left edge, both cut
        // to whole pixels. LUMORA_TEST_DATA is joined to its neighbours by the preprocessor's
        // adjacent literals, so it must be defined as a string literal.
        const auto run = base::test::run_command(
            std::string(LUMORA_PYTHON) + " " LUMORA_TEST_DATA "/slider_pixels.py " + png.string() +
            " " + std::to_string(row) + " " + std::to_string(int(track[0])));
        ASSERT_EQ(run.status, 0) << run.output;
        std::istringstream out(run.output);
        double centre;
        std::string gap, ring;
        // The script answers with three words parted by white space: the thumb's centre as a
        // number, then the gap's and the ring's colour. A missing word ends the test here instead
        // of comparing empty strings.
        ASSERT_TRUE(out >> centre >> gap >> ring);
        // A track that starts at x 40 and is 320 wide would put the centre at 40 + 240 = 280; one
        // pixel either way is allowed for.
        EXPECT_NEAR(centre, track[0] + track[2] * 0.75, 1.0);
        const ThemeColours& c = theme_colours(w.app());
        // Writes a colour as # and six lower-case hex digits, dropping alpha. Each channel goes
        // from 0..1 to 0..255 with rounding, so 0.5 gives 127.5, then 128, then 80. The buffer's
        // eight chars are the seven visible ones and the terminator.
        auto hex = [](pui::Hsla colour) {
            const pui::Rgba v = colour.to_rgba();
            char text[8];
            std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(v.r * 255)),
                          int(std::lround(v.g * 255)), int(std::lround(v.b * 255)));
            return std::string(text);
        };
        // The gap is compared as text, so the script has to print lower-case digits too; the
        // streamed flag tells which theme failed.
        EXPECT_EQ(gap, hex(c.background)) << dark;
        // The ring is blended with the background it is drawn on before comparing, because the PNG
        // holds the mixed colour and not the theme's entry.
        const pui::Rgba want = detail::over(c.focus_ring, c.background).to_rgba();
        // The leading # is cut off before the hex digits are parsed; the extraction above
        // guarantees at least that one character.
        const pui::Rgba got = pui::rgb(std::stoul(ring.substr(1), nullptr, 16)).to_rgba();
        // Channels run from 0 to 1 here, so 2 / 255 lets each be two 8-bit steps off, room for
        // rounding in the blend and in the PNG.
        EXPECT_NEAR(got.r, want.r, 2 / 255.f) << ring;
        EXPECT_NEAR(got.g, want.g, 2 / 255.f) << ring;
        EXPECT_NEAR(got.b, want.b, 2 / 255.f) << ring;
    }
}

}  // namespace
}  // namespace ui::widgets
