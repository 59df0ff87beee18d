#pragma once
// The colour roles the editor's views paint with, taken from the program's colour set.

#include "ui/theme/colours.hpp"

namespace vantor_app::editor::timeline {

using Colour = platform::ui::Hsla;

struct ViewColours {
    Colour accent;
    Colour on_accent;
    Colour accent_tint;
    Colour selection;
    Colour panel;
    Colour raised;
    Colour background;
    Colour hover;
    Colour border;
    Colour border_strong;
    Colour text;
    Colour text_secondary;
    Colour text_muted;
    Colour positive;
    Colour warning;
    Colour danger;
    Colour bar_background;
    Colour shade;
    Colour transition_fill;
    Colour fade;

    friend bool operator==(const ViewColours&, const ViewColours&) = default;
};

ViewColours view_colours(const ui::ThemeColours& theme);

// The colour with its alpha multiplied by k.
inline Colour times_alpha(Colour c, float k) {
    return c.with_alpha(c.a * k);
}

}  // namespace vantor_app::editor::timeline
