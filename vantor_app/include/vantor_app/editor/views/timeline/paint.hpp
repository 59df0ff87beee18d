#pragma once
// Painting a timeline frame: its drawing operations on the window, and its texts and icons as
// absolutely placed elements.

#include <optional>
#include <span>

#include "platform/ui/element.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/scene.hpp"
#include "vantor_app/editor/views/timeline/frame.hpp"

namespace platform::ui {
class Window;
}

namespace vantor_app::editor::timeline {

// The primitive that paints the operation moved by `origin`: fills as quads, outlines as quads
// with a 2 px border, pictures scaled into their rectangle and clipped to the clip's, polygons
// as closed paths; none for a picture that shows nothing or an empty polygon.
std::optional<platform::ui::PrimitiveKind> timeline_primitive(const TimelineDrawOp& op,
                                                             platform::ui::Point origin);

// Fills as quads, outlines as quads with a 2 px border, pictures scaled into their rectangle
// and clipped to the clip's, polygons as closed paths; each moved by `origin`, in list order.
void paint_timeline_ops(std::span<const TimelineDrawOp> ops, platform::ui::Point origin,
                        platform::ui::Window& window);

// The label as an element placed at its left and top in the canvas.
platform::ui::AnyElement timeline_label_element(const TimelineLabel& label,
                                                const ViewColours& colours);

}  // namespace vantor_app::editor::timeline
