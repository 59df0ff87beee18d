// The kit's controls in light and dark against their goldens: buttons of every look, switches
// and checkboxes in both states, disabled controls, and a framed text input.

#include <string>

#include "kit_window.hpp"
#include "platform/kit/components/button.hpp"
#include "platform/kit/components/text_input.hpp"
#include "platform/kit/components/toggles.hpp"
#include "platform/kit/theme.hpp"

namespace platform::kit {
namespace {

using testing::KitApp;
using testing::open_tree;

// Builds the whole sheet anew for a frame: three rows of controls and a framed text field in one
// column. Colours are read from the global theme as it runs, so the mode must be set before the
// window draws. The text state comes from the caller because a state made here would be replaced
// in each frame.
ui::AnyElement controls_sheet(ui::App& app, const ui::Entity<TextInputState>& input) {
    const Theme& t = Theme::global(app);
    auto row = [] { return ui::div().flex_row().items_center().gap(12); };
    return ui::div()
        .size_full()
        .p(16)
        .flex_col()
        .gap(16)
        .bg(t.colour(ThemeKey::Background))
        .child(row()
                   .child(Button("primary").label("Allow Once").primary())
                   .child(Button("outline").label("Allow for This Session"))
                   .child(Button("ghost").label("Don’t Allow").ghost())
                   .child(Button("danger").label("Remove").danger()))
        .child(row()
                   .child(Button("icon").icon("copy"))
                   .child(Button("trailing").label("English").trailing_icon("chevrons-up-down"))
                   .child(Button("leading").label("Settings").icon("settings"))
                   .child(Button("disabled").label("Disabled").primary().disabled()))
        .child(row()
                   .child(Switch("off"))
                   .child(Switch("on").checked(true))
                   .child(Switch("locked").checked(true).disabled())
                   .child(Checkbox("unticked").label("Include audio"))
                   .child(Checkbox("ticked").label("Open when done").checked(true)))
        .child(ui::div()
                   .w(ui::px(240))
                   .h(ui::px(32))
                   .px(10)
                   .flex_row()
                   .items_center()
                   .rounded(6)
                   .border(1)
                   .border_color(t.colour(ThemeKey::InputBorder))
                   .text_size(14)
                   .line_height(20)
                   .child(text_input(input)));
}

// Runs four combinations, each with its own app and window, so no theme, hover or focus carries
// over from one image to the next.
TEST(KitGoldens, ControlsInLightAndDarkAtScales1And2) {
    for (ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        for (float scale : {1.f, 2.f}) {
            KitApp kit;
            // Comes before open_tree, which settles the window and so already builds a frame with
            // the theme's colours.
            Theme::change(mode, kit.app());
            // Empty until the first build, since creating the state takes a Window. The builder
            // holds it by reference; being declared before the window, it outlives it.
            std::optional<ui::Entity<TextInputState>> input;
            ui::TestWindow window =
                open_tree(kit, {560, 220}, [&input](ui::Window& w, ui::App& a) -> ui::AnyElement {
                    // The builder runs for every frame; the state is made and filled in the first
                    // one and reused afterwards.
                    if (!input) {
                        input = TextInputState::create(w, a);
                        a.update(*input, [](TextInputState& s, ui::Context<TextInputState>& cx) {
                            s.set_text("Project 1", cx);
                        });
                    }
                    return controls_sheet(a, *input);
                });
            window.set_scale(scale);
            // The point lies 5 from the right and bottom edges of the 560 by 220 window, inside
            // the sheet's padding of 16, where no control reaches.
            window.simulate_mouse_move({555, 215});  // hover nothing
            window.settle();
            std::string name =
                std::string("kit-controls-") + (mode == ThemeMode::Dark ? "dark" : "light");
            // Dark at scale 2 gives "kit-controls-dark@2x". The comparison is exact because the
            // scales are the literals 1 and 2.
            if (scale == 2) name += "@2x";
            // A fatal assertion in this helper returns from the helper alone, so the remaining
            // combinations still run.
            testing::expect_golden(window, name, scale);
        }
    }
}

}  // namespace
}  // namespace platform::kit
