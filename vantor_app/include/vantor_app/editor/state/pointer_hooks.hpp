#pragma once
// The pointer handlers behind the timeline area's and the viewer's listeners: the views listen
// on their elements and call through these hooks, which the window layer installs when the
// editor's root is opened (the tools' presses of commands/pointer_tools.hpp, the wheel of
// commands/zoom.hpp, the card drop's snap guide of commands/drops.hpp). Main thread, inside an
// update of the editor.

#include <optional>

#include "base/time.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/events.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

// Each member is the function its comment names.
struct PointerHooks {
    // on_timeline_mouse_down: the primary button on the timeline area.
    void (*timeline_press)(EditorCx&, const platform::ui::MouseDownEvent&);
    // on_timeline_context_click: the secondary button on it.
    void (*timeline_context_press)(EditorCx&, const platform::ui::MouseDownEvent&);
    // on_timeline_scroll_wheel.
    void (*timeline_wheel)(EditorCx&, const platform::ui::ScrollWheelEvent&);
    // on_viewer_drag_start: the primary button on the viewer.
    void (*viewer_press)(EditorCx&, const platform::ui::MouseDownEvent&);
    // card_drag_snap_guide: the guide the timeline shows while a card is dragged over it.
    std::optional<base::Time> (*card_drag_guide)(EditorCx&);
};

// The installed hooks; the program ends ("no global of type") without them.
inline const PointerHooks& pointer_hooks(platform::ui::App& app) {
    return app.global<PointerHooks>();
}

}  // namespace vantor_app::editor
