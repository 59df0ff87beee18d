#pragma once
// A key cap: a shortcut's display text (keystroke_text) in a small rounded box.

#include <optional>
#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/color.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/window.hpp"

namespace ui::components::kbd {

struct Kbd {
    std::string label;
    // Without a tint the cap takes the theme's sunken fill and secondary text; with one, the
    // tint at a fifth of its alpha behind the tint itself.
    std::optional<platform::ui::Hsla> tint;

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;
};

}  // namespace ui::components::kbd
