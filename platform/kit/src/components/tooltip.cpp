/*
 * Draws a small bordered popover holding one line of text and, when there is one, a muted shortcut
 * beside it. tooltip() only packs the text and the action into a builder; the view itself is made
 * each time that builder runs, and render() then draws from the stored strings.
 */
#include "platform/kit/components/tooltip.hpp"

#include "platform/kit/shortcut_text.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

ui::AnyElement Tooltip::render(ui::Window&, ui::Context<Tooltip>& cx) {
    const Theme& theme = Theme::global(cx);
    return ui::div()
        .flex_row()
        .items_center()
        .gap(8)
        .px(8)
        .py(4)
        .rounded(6)
        .border(1)
        .border_color(theme.colour(ThemeKey::Border))
        .bg(theme.colour(ThemeKey::PopoverBackground))
        .shadow({ui::BoxShadow{ui::rgba(0x0000001f), {0, 4}, 16, 0}})
        .text_size(12)
        .line_height(16)
        .text_color(theme.colour(ThemeKey::PopoverForeground))
        .whitespace_nowrap()
        .child(text)
        .when_some(keystroke, [&](ui::Div d, const std::string& keys) {
            return std::move(d).child(
                ui::div().text_color(theme.colour(ThemeKey::MutedForeground)).child(keys));
        });
}

TooltipBuilder tooltip(std::string text, std::unique_ptr<ui::Action> action) {
    // The shared pointer keeps the lambda copyable, which a captured unique_ptr would not.
    return [text = std::move(text), action = std::shared_ptr<const ui::Action>(std::move(action))](
               ui::Window&, ui::App& app) -> ui::AnyView {
        std::optional<std::string> keys;
        // Looked up when the view is built, so it reflects the keymap of that moment; a null
        // action leaves only the text.
        if (action) keys = first_shortcut_text(app.keymap(), *action);
        return app.new_entity<Tooltip>([&](ui::Context<Tooltip>&) { return Tooltip{text, keys}; });
    };
}

}  // namespace platform::kit
