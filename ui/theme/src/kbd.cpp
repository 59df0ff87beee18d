/*
 * Draws a key label as a small rounded chip, coloured by its tint if it has one and by the theme
 * otherwise.
 */
#include "ui/theme/kbd.hpp"

#include "platform/ui/div.hpp"
#include "ui/theme/colours.hpp"
#include "ui/theme/type_style.hpp"

namespace ui::components::kbd {

platform::ui::AnyElement Kbd::render(platform::ui::Window&, platform::ui::App& app) && {
    const ThemeColours& c = theme_colours(app);
    const platform::ui::Hsla fill = tint ? tint->with_alpha(tint->a * 0.2f) : c.sunken_fill;
    const platform::ui::Hsla text = tint ? *tint : c.text_secondary;
    // The later steps replace the caption's line height of 16 and weight of 400, so the line
    // matches the chip's height.
    return apply_type_style(platform::ui::div(), CAPTION)
        .line_height(18)
        .font_weight(500)
        .flex()
        .flex_row()
        .flex_shrink_0()
        .h(platform::ui::px(18))
        .px(5)
        .items_center()
        .rounded(4)
        .bg(fill)
        .text_color(text)
        .child(std::move(label));
}

}  // namespace ui::components::kbd
