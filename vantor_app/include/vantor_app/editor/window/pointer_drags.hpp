#pragma once
// The timeline's and the viewer's pointer drags: where the pointer is in timeline time and in
// sequence pixels, and what each pointer move and release does to the pending drag. Each step
// of an editing drag edits the project as it was at the drag's first step (its origin) with the
// whole way since the press, snapping to the origin's points, and commits keeping the
// selection, so a continuous drag merges into one undo step that holds only where the pointer
// last was: a drag that comes back changes nothing, and a move overwrites only where its clips
// land. A change of the project that the drag did not make ends the drag. The release closes
// the merge window. Main thread, inside updates of the editor.

#include <cstdint>
#include <optional>

#include "base/time.hpp"
#include "document/frame_rate.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/entity.hpp"
#include "platform/ui/events.hpp"
#include "platform/ui/geometry.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"
#include "vantor_app/editor/state/timeline/timeline_hits.hpp"

namespace vantor_app::editor {

// The window point in timeline coordinates: relative to the area's origin, less the track
// headers and the ruler.
platform::ui::Point timeline_point(platform::ui::Point window_point,
                                   platform::ui::Point area_origin);

// How the pointer reads the timeline of the tab in view: its span and its sequence's frame grid.
struct PointerScale {
    TimelineSpan span;
    std::optional<document::FrameRate> rate;
};

// The tab in view's span and its sequence's rate; zoom 40, scroll 0 and no grid without a tab.
PointerScale pointer_scale(const Editor& editor);

// The time at max(x, 0) (time_at_x: not below 0, whole microseconds, saturated), on the nearest
// frame start.
base::Time time_under_pointer(double x, const PointerScale& scale);

// A slide from press_x to x: |x - press_x| / zoom seconds in microseconds on the nearest frame
// start, negative leftwards; none when that rounds to no time.
std::optional<base::Time> slide_step(double x, double press_x, const PointerScale& scale);

// Sequence pixels per viewer point for a width x height picture (each at least 1) fitted into
// the viewer less 24 points each way (at least 1), shown at least 1 point wide.
double viewer_fit(std::uint32_t width, std::uint32_t height, platform::ui::Size viewer);

// The pointer moved with the primary button held over a timeline drag. Nothing before the
// timeline's first layout or without a drag; a viewer drag is the viewer's. Scrub seeks to the
// time under the pointer; Move, Trim (with the clip's linked clips when the drag says so), Roll,
// Slip and Slide apply their edit to the origin and set their flag when the project differs
// from it (a move also completes the guide's "arrange"); Hand pans; Marquee selects what its
// rectangle meets (Shift adds).
void on_timeline_pointer_move(EditorCx& cx, const platform::ui::MouseMoveEvent& event);

// The primary button went up: the drag ends, the snap line goes and the editor draws again. An
// editing drag closes the merge window and, when it changed the document, completes the guide's
// "trim"; a viewer drag closes the merge window.
void on_timeline_pointer_up(EditorCx& cx);

// The pointer moved over a viewer drag: the clip's picture in the origin moves by the pointer's
// way from the press in sequence pixels ("Position", keeping the selection). A title moves its x
// and y by delta / W and delta / H within their range; another clip's position changes, at the
// playhead's offset into the clip when it has keys. A missing clip toasts "There is nothing to
// change.", a locked one "That track is locked. Unlock it first.". Nothing before the viewer's
// first layout.
void on_viewer_pointer_move(EditorCx& cx, const platform::ui::MouseMoveEvent& event);

// The primary button went up over a viewer drag: it ends and the merge window closes; any other
// drag is left to on_timeline_pointer_up.
void on_viewer_pointer_up(EditorCx& cx);

// An empty element whose paint registers, for that frame, the four window-wide listeners that
// carry the drags (bubble phase, each on the editor in an update; nothing once it is gone): the
// timeline move and the viewer move with the primary button held, the timeline release and the
// viewer release of the primary button. A move with the primary button up ends a pending drag
// as end_pending_drag does, so a release the window never saw does not keep undo refused.
platform::ui::AnyElement pointer_drag_listeners(platform::ui::WeakEntity<Editor> editor);

}  // namespace vantor_app::editor
