#pragma once
// The right-hand column: by workspace, the Edit workspace's tab row (Clip, Text, Effects and,
// in the advanced mode, Markers) over the chosen page, the Colour workspace's colour tools,
// the Audio workspace's mixer and the Captions workspace's speech panel, each in the scrolling
// area "right-scroll". The editor layout places render_inspector in its right column.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ui/element.hpp"
#include "ui/i18n/app_texts.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor::panels {

struct InspectorTabEntry {
    std::uint8_t value = 0;
    ui::AppText label = ui::AppText::inspector_clip;
};

// The tabs offered, in order: Clip 0, Text 1, Effects 2, and Markers 3 in the advanced mode.
std::vector<InspectorTabEntry> inspector_tab_entries(bool advanced);

// The simple mode turns a Markers byte into Clip (it stays Clip afterwards); then the position
// of the entry holding the byte, or 0 when none does.
std::size_t settle_inspector_tab(std::uint8_t& tab, bool advanced);

// The tab row runs on_inspector_tab_click (view_controls.hpp) with the offered values.
platform::ui::AnyElement render_inspector(EditorCx& cx);

}  // namespace vantor_app::editor::panels
