/*
 * Styles the div it is given with theme colours and hands it back; the caller supplies the
 * children.
 */
#include "components/surfaces.hpp"

namespace platform::kit {

ui::Div popover_surface(ui::Div d, const Theme& t) {
    return std::move(d)
        .p(4)
        .rounded(8)
        .border(1)
        .border_color(t.colour(ThemeKey::Border))
        .bg(t.colour(ThemeKey::PopoverBackground))
        .text_color(t.colour(ThemeKey::PopoverForeground))
        .shadow({ui::BoxShadow{ui::rgba(0x00000026), {0, 8}, 24, 0}});
}

// Unlike the popover surface, this sets neither padding nor text colour, so a caller that needs
// them sets them itself.
ui::Div card_surface(ui::Div d, const Theme& t) {
    return std::move(d)
        .rounded(10)
        .border(1)
        .border_color(t.colour(ThemeKey::Border))
        .bg(t.colour(ThemeKey::PopoverBackground))
        .shadow({ui::BoxShadow{ui::rgba(0x00000040), {0, 12}, 40, 0}})
        .occlude();
}

}  // namespace platform::kit
