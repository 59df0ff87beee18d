/*
 * Translates the application's theme colours into the set of colours that the timeline view draws
 * with.
 */
#include "vantor_app/editor/views/timeline/view_colours.hpp"

namespace vantor_app::editor::timeline {

// Designated initialisers must follow the order in which ViewColours declares its fields. Leaving
// a field out still compiles and gives it its default value, so a new colour needs its own line
// here.
ViewColours view_colours(const ui::ThemeColours& t) {
    return {
        .accent = t.accent,
        .on_accent = t.on_accent,
        .accent_tint = t.accent_subtle,
        .selection = t.highlight,
        .panel = t.panel,
        .raised = t.surface,
        .background = t.background,
        .hover = t.hover_fill,
        .border = t.border,
        .border_strong = t.border_strong,
        .text = t.text,
        .text_secondary = t.text_secondary,
        .text_muted = t.text_muted,
        .positive = t.success,
        .warning = t.warning,
        .danger = t.danger,
        .bar_background = t.sunken,
        .shade = t.groove,
        .transition_fill = t.pressed_fill,
        .fade = t.deep,
    };
}

}  // namespace vantor_app::editor::timeline
