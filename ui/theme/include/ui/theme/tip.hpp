#pragma once
// The program's tooltip card (a title, the shortcut as a key cap, a description and another
// name) and the guides flag that decides whether hints and guides are shown.

#include <optional>
#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/window.hpp"

namespace ui::components::tooltip {

struct Tip {
    std::string title;
    std::optional<std::string> description;
    std::optional<std::string> shortcut;  // keystroke form: "secondary-k"
    std::optional<std::string> also_called;

    // A new entity holding the record, as the view a tooltip builder hands the framework.
    static platform::ui::AnyView register_view(Tip tip, platform::ui::App& app);

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::Context<Tip>& cx);
};

// The card's width: the widest line (the title at 13/600, plus 60 with a shortcut; the
// description and "Also called: {name}" at 12/400) plus 22, at most 300.
float tip_width(const Tip& tip, platform::ui::Window& window);

// A builder for Div::tooltip that makes a fresh Tip from the record at every showing.
platform::ui::Fn<platform::ui::AnyView(platform::ui::Window&, platform::ui::App&)> tip(Tip tip);

}  // namespace ui::components::tooltip

namespace ui {

// The guides flag, an application global; absent reads as false.
struct ShowGuides {
    bool on = false;
};

bool show_guides_enabled(platform::ui::App& app);
// Sets the flag and draws every window again; setting the value it holds does nothing.
void set_show_guides(bool on, platform::ui::App& app);

}  // namespace ui
