#pragma once
// The monitor controls under the picture: the frame-rate read-out, the source or timeline
// switch, the program's marking and editing buttons (advanced interface), the source controls
// and the master level meter. Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/action.hpp"
#include "platform/ui/element.hpp"
#include "ui/theme/colours.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::monitor {

// In order; empty without a tab or a sequence in view.
std::vector<platform::ui::AnyElement> render_monitor_controls(EditorCx& cx);

// One bar for a linear peak: a 64 x 4 track in the shade colour filled in the level's colour.
platform::ui::AnyElement render_master_meter(const ui::ThemeColours& colours, float peak);

}  // namespace vantor_app::editor::monitor
