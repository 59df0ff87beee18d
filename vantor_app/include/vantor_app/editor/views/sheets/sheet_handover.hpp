#pragma once
// The listeners of the editor's modal sheets. A control changes only its sheet and draws it
// again; a confirm button closes the sheet, then, once the click has been handled, hands the
// settings that the sheet showed to the editor in the window of the click. Both hold only weak
// handles and copies: a gone sheet, window or editor drops them silently. Main thread.

#include <string_view>
#include <utility>

#include "platform/kit/components/root.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/events.hpp"
#include "platform/ui/window.hpp"
#include "vantor_app/editor/state/continuations.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/listeners.hpp"

namespace vantor_app::editor {

// A control's listener for values of type V: set(sheet, value) inside an update of the sheet,
// which then draws again.
template <class V, class S, class Set>
auto sheet_control_listener(platform::ui::WeakEntity<S> sheet, Set set) {
    return entity_listener<V>(std::move(sheet), nullptr,
                              [set = std::move(set)](S& record, platform::ui::Window&,
                                                     platform::ui::Context<S>& cx, const V& value) {
                                  set(record, value);
                                  cx.notify();
                              });
}

// Closes the window's topmost dialog (the sheet), then after the current event runs the step
// on the editor in that window. For a sheet that reads its settings at the confirm itself.
inline void confirm_sheet(platform::ui::Window& window, platform::ui::App& app,
                          platform::ui::WeakEntity<Editor> editor, EditorStep step,
                          std::string_view name = "sheet confirm") {
    platform::kit::Root::close_top_dialog(window, app);
    defer_to_editor_window(
        app, EditorWindowGlobal{platform::ui::AnyWindowHandle(window.id()), std::move(editor)},
        std::move(step), name);
}

// A confirm button's click listener: confirm_sheet with the step finish(cx, settings).
template <class Settings, class Finish>
auto sheet_confirm_listener(platform::ui::WeakEntity<Editor> editor, Settings settings,
                            Finish finish) {
    return
        [editor = std::move(editor), settings = std::move(settings), finish = std::move(finish)](
            const platform::ui::ClickEvent&, platform::ui::Window& window, platform::ui::App& app) {
            confirm_sheet(window, app, editor,
                          [settings, finish](EditorCx& cx) { finish(cx, settings); });
        };
}

}  // namespace vantor_app::editor
