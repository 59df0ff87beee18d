/*
 * Checks the button's metrics and colours as plain functions, then its behaviour in a test window:
 * clicks, keys, focus, truncation, shadows and shortcut caps. The window tests read the result
 * back from the drawn scene or the element dump. After input they call settle before looking, so
 * that the expectations see the updated frame.
 */
#include "ui/widgets/button.hpp"

#include <gtest/gtest.h>

#include "ui/theme/colours.hpp"
#include "ui/widgets/slider.hpp"
#include "widget_style.hpp"
#include "widget_window.hpp"

namespace ui::components::button {
namespace {

using namespace ui::widgets::testing;
namespace pui = platform::ui;

TEST(Button, SizesGiveHeightPaddingAndTypeAndUnknownBytesDrawSmall) {
    // Sizes are raw bytes so that values outside the enum can be tried: 3 and 255 must give the
    // same row as 0. The byte is streamed into each expectation to name the failing case.
    const struct {
        std::uint8_t size;
        float height, padding, font, line;
    } cases[] = {{0, 28, 10, 12, 16},
                 {1, 32, 12, 13, 18},
                 {2, 40, 16, 13, 18},
                 {3, 28, 10, 12, 16},
                 {255, 28, 10, 12, 16}};
    for (const auto& c : cases) {
        const ButtonMetrics m = button_metrics(ButtonSize(c.size));
        EXPECT_EQ(m.height, c.height) << int(c.size);
        EXPECT_EQ(m.padding, c.padding) << int(c.size);
        EXPECT_EQ(m.font_size, c.font) << int(c.size);
        EXPECT_EQ(m.line_height, c.line) << int(c.size);
    }
}

TEST(Button, VariantColoursCompositeTheOverlaysAndUnknownBytesArePrimary) {
    for (bool dark : {false, true}) {
        const ThemeColours& c = dark ? dark_theme_colours() : light_theme_colours();
        using widgets::detail::over;
        // Secondary, byte 1, expects its overlays already blended into the surface, while ghost,
        // byte 2, keeps them translucent over a transparent fill. Danger fades its own alpha to
        // 0.9 and 0.8 instead.
        const struct {
            std::uint8_t variant;
            ButtonColours want;
        } cases[] = {
            {0, {c.accent, c.on_accent, c.accent_hover, c.accent_active}},
            {1,
             {c.surface, c.text, over(c.hover_fill, c.surface), over(c.pressed_fill, c.surface)}},
            {2, {pui::transparent_black(), c.text, c.hover_fill, c.pressed_fill}},
            {3,
             {c.danger, c.text_on_fill, c.danger.with_alpha(c.danger.a * 0.9f),
              c.danger.with_alpha(c.danger.a * 0.8f)}},
        };
        for (const auto& v : cases) {
            const ButtonColours got = button_colours(ButtonVariant(v.variant), c);
            EXPECT_EQ(got.fill, v.want.fill) << int(v.variant);
            EXPECT_EQ(got.text, v.want.text) << int(v.variant);
            EXPECT_EQ(got.hover, v.want.hover) << int(v.variant);
            EXPECT_EQ(got.pressed, v.want.pressed) << int(v.variant);
        }
        // The secondary hover is an opaque mix, darker than the surface in light, lighter in dark.
        const pui::Hsla hover = over(c.hover_fill, c.surface);
        // In light, an overlay of alpha 15/255 takes the surface's red from 255 to about 241; in
        // dark, one of 18/255 takes it from 42 to about 57. The surface is opaque, so the mix is
        // too.
        EXPECT_EQ(hover.a, 1);
        EXPECT_NE(hover.l, c.surface.l);
    }
}

// The click handler holds a reference to this, so each test declares it before the window and it
// outlives the handler.
struct Clicks {
    int count = 0;
};

// The long label is deliberate: it does not fit the narrow windows of the truncation test. Variant
// 1 is the secondary button.
pui::TestWindow button_window(WidgetApp& w, Clicks& clicks, bool disabled, std::uint8_t variant = 1,
                              bool full = false, float width = 400) {
    return open_tree(w, {width, 120}, [&clicks, disabled, variant, full](pui::Window&, pui::App&) {
        return pui::div().p(20).flex_row().child(
            Button("ok", "Export the whole sequence to a movie file")
                .variant(ButtonVariant(variant))
                .disabled(disabled)
                .full_width(full)
                .on_click([&clicks](pui::Window&, pui::App&) { ++clicks.count; }));
    });
}

TEST(Button, EnterAndSpaceClickWithoutModifiersAndDisabledRunsNothingButFocuses) {
    for (bool disabled : {false, true}) {
        WidgetApp w;
        Clicks clicks;
        pui::TestWindow window = button_window(w, clicks, disabled);
        // The mouse click accounts for the first count. The keystrokes with modifiers must leave
        // it at 1, and plain enter and space then bring it to 3. A disabled button stays at 0
        // throughout.
        click(window, "ok");
        window.settle();
        ASSERT_TRUE(window.simulate_keystrokes("tab"));
        window.settle();
        // Holds for the disabled button as well: it can still be reached with tab.
        EXPECT_TRUE(window.window().focused().has_value());
        EXPECT_TRUE(window.window().focus_visible());
        ASSERT_TRUE(window.simulate_keystrokes("shift-enter ctrl-space"));
        window.settle();
        EXPECT_EQ(clicks.count, disabled ? 0 : 1);
        ASSERT_TRUE(window.simulate_keystrokes("enter space"));
        window.settle();
        EXPECT_EQ(clicks.count, disabled ? 0 : 3);
        const base::JsonObject* node = find_node(window.dump(), "ok");
        ASSERT_NE(node, nullptr);
        // Disabling is visible as an opacity of 0.4 on the button's own node.
        EXPECT_NEAR(*node->find("style")->as_object()->find("opacity")->as_double(),
                    disabled ? 0.4 : 1.0, 1e-6);
        EXPECT_EQ(pui::dump_accessible_flag(node, "disabled").value_or(false), disabled);
    }
}

TEST(Button, AFullWidthLabelEndsInAnEllipsisAndAnOrdinaryOneNeverShrinks) {
    {
        WidgetApp w;
        Clicks clicks;
        pui::TestWindow window = button_window(w, clicks, false, 1, true, 160);
        // The window's 160 less the padding of 20 on both sides.
        EXPECT_EQ(bounds_of(window, "ok")[2], 120);
        bool shortened = false;
        for (const std::string& t : drawn_texts(window)) shortened |= t.ends_with("…");
        EXPECT_TRUE(shortened);
    }
    {
        WidgetApp w;
        Clicks clicks;
        pui::TestWindow window = button_window(w, clicks, false, 1, false, 160);
        // Wider than the whole window: without full width the button keeps its label's length and
        // overflows.
        EXPECT_GT(bounds_of(window, "ok")[2], 200);
    }
}

TEST(Button, SecondaryHasTwoLightShadowsOneDarkAndTheRingReplacesThem) {
    for (bool dark : {false, true}) {
        WidgetApp w(dark);
        Clicks clicks;
        pui::TestWindow window = button_window(w, clicks, false);
        const ThemeColours& c = theme_colours(w.app());
        auto shadows = [&] { return window.scene().all<pui::Shadow>().size(); };
        // Counts every shadow in the scene, which works because the button is the only element
        // here that casts one.
        EXPECT_EQ(shadows(), dark ? 1u : 2u);
        ASSERT_TRUE(window.simulate_keystrokes("tab"));
        window.settle();
        // In light the count is 2 before and after focusing, so only the colours and spreads below
        // prove that the ring took over. It is an ASSERT because they index both entries. A gap of
        // spread 2 over a ring of spread 4 leaves a band 2 wide showing.
        ASSERT_EQ(shadows(), 2u);
        // The ring, then the gap painted over its inner half.
        EXPECT_EQ(window.scene().all<pui::Shadow>()[0]->shadow.color, c.focus_ring);
        EXPECT_EQ(window.scene().all<pui::Shadow>()[0]->shadow.spread, 4);
        EXPECT_EQ(window.scene().all<pui::Shadow>()[1]->shadow.color, c.background);
        EXPECT_EQ(window.scene().all<pui::Shadow>()[1]->shadow.spread, 2);
    }
}

// The ghost button beside the primary one is the control: its cap keeps the ordinary sunken fill.
TEST(Button, APrimaryShortcutCapIsOnAccentAtAFifthOfItsAlpha) {
    WidgetApp w;
    pui::TestWindow window = open_tree(w, {400, 100}, [](pui::Window&, pui::App&) {
        return pui::div()
            .p(20)
            .flex_row()
            .gap(8)
            .child(Button("p", "Export").variant(ButtonVariant::Primary).shortcut("secondary-e"))
            .child(Button("g", "Close").variant(ButtonVariant::Ghost).shortcut("escape"));
    });
    const ThemeColours& c = theme_colours(w.app());
    bool tinted_cap = false, plain_cap = false;
    // Quads are recognised by colour alone, so the flags gather over the whole scene, whatever the
    // drawing order.
    for (const pui::Quad* q : window.scene().all<pui::Quad>()) {
        if (q->background.solid == c.on_accent.with_alpha(c.on_accent.a * 0.2f)) tinted_cap = true;
        if (q->background.solid == c.sunken_fill) plain_cap = true;
    }
    EXPECT_TRUE(tinted_cap);
    EXPECT_TRUE(plain_cap);
    const auto texts = drawn_texts(window);
    // The shortcut is given as "secondary-e" but has to be drawn in its readable form.
    EXPECT_NE(std::ranges::find(texts, "Ctrl+E"), texts.end());
}

// Bytes 9 and 200 stand outside their enums and must fall back to a defined look.
TEST(WidgetBytes, UnknownVariantAndTrackKindBytesDrawPrimaryAndPlain) {
    WidgetApp w;
    pui::TestWindow window = open_tree(w, {400, 140}, [](pui::Window&, pui::App&) {
        return pui::div()
            .p(20)
            .flex_col()
            .gap(8)
            .child(Button("odd", "Export").variant(ButtonVariant(9)))
            .child(slider::Slider("odd-slider", "Amount")
                       .range(0, 10)
                       .value(5)
                       .track_kind(slider::TrackKind(200)));
    });
    const ThemeColours& c = theme_colours(w.app());
    bool primary = false, plain_rail = false, fill_bar = false;
    for (const pui::Quad* q : window.scene().all<pui::Quad>()) {
        primary |= q->background.solid == c.accent;
        // The height of 4 separates the rail and its filled part from other quads that share their
        // colours. With the value at 5 of 10, the filled part has a width to draw.
        plain_rail |= q->background.solid == c.sunken_fill && q->bounds.size.height == 4;
        fill_bar |= q->background.solid == c.text_secondary && q->bounds.size.height == 4;
        // Applies to every quad in the scene, so a track kind that drew a gradient would fail
        // here.
        EXPECT_FALSE(q->background.gradient.has_value());
    }
    EXPECT_TRUE(primary);
    EXPECT_TRUE(plain_rail);
    EXPECT_TRUE(fill_bar);
}

}  // namespace
}  // namespace ui::components::button
