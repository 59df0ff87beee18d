#pragma once
// The editor root's action listeners: one for each kind carrying a control's edit that the
// table has a row for, then one for each of the editor's 103 action kinds in the root's binding
// order, each running its kind's handler on the editor inside an update. One of the 103 without
// a handler is a fault of the program: binding it aborts. A listener holds only a weak
// handle: once the editor is gone it does nothing. The root render calls it as its last step,
// so a key, a menu item or a button raising an editor action anywhere in the window ends here.
// Main thread.

#include "platform/ui/div.hpp"
#include "platform/ui/entity.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/window/action_handlers.hpp"

namespace vantor_app::editor {

// Appends the listeners to `root`; each runs the handler `handlers` has for its kind.
platform::ui::Div bind_action_listeners(platform::ui::Div root,
                                        const platform::ui::WeakEntity<Editor>& editor,
                                        const EditorActionHandlers& handlers);
// The same over the editor that `cx` renders, with the editor's table.
platform::ui::Div bind_action_listeners(platform::ui::Div root, EditorCx& cx);

}  // namespace vantor_app::editor
