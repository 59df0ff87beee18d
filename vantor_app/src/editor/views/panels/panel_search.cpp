/*
 * Creates the editor's panel search input the first time it is asked for and hands the same entity
 * back afterwards. A change in the input notifies the editor, so views that read the query can
 * render again.
 */
#include "vantor_app/editor/views/panels/panel_search.hpp"

#include <string>

#include "ui/i18n/app_texts.hpp"

namespace vantor_app::editor::panels {

namespace pui = platform::ui;
using platform::kit::TextInputState;

void notify_editor_on_input_event(Editor&, pui::Context<Editor>& cx) {
    cx.notify();
}

pui::Entity<TextInputState> panel_search_input(EditorCx& cx) {
    if (cx.editor.panel_search) return *cx.editor.panel_search;
    pui::Entity<TextInputState> input = TextInputState::create(cx.window, cx.app());
    cx.app().update(input, [](TextInputState& s, pui::Context<TextInputState>& icx) {
        s.set_accessible_name(std::string(ui::app_texts(ui::AppText::panel_search)), icx);
    });
    // Kept in the editor's own list so that the subscription lasts beyond this call.
    cx.editor.subscriptions.push_back(cx.cx.subscribe<TextInputState::Change>(
        input, [](Editor& editor, pui::Entity<TextInputState>, const TextInputState::Change&,
                  pui::Context<Editor>& ecx) { notify_editor_on_input_event(editor, ecx); }));
    cx.editor.panel_search = input;
    return input;
}

}  // namespace vantor_app::editor::panels
