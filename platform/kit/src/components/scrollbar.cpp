/*
 * Draws a vertical scrollbar over a scroll handle and turns mouse presses on it into new offsets.
 * Each paint works out the thumb from the handle's current sizes, paints it and registers handlers
 * that capture that frame's track and thumb. A drag lives in a shared cell kept as element state
 * under the id, so the handler that starts it and the later frames that follow it see the same
 * value. The handlers write to the handle and ask for a refresh, and the next paint shows the
 * result.
 */
#include "platform/kit/components/scrollbar.hpp"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/kit/theme.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

namespace {

constexpr float min_thumb = 20;

// The thumb inside the track for the handle's sizes and offset; none while all fits.
std::optional<ui::Bounds> thumb_of(const ui::ScrollHandle& h, ui::Bounds track) {
    // With content 1000, viewport 200, a track of 200 and an offset of 400 out of 800, the thumb
    // is 40 long, its travel is 160 and it sits 80 below the top of the track.
    const float content = h.content_size().height;
    const float shown = h.viewport_size().height;
    // Half a pixel of overflow still counts as fitting, so rounding in layout does not bring up a
    // thumb.
    if (content <= shown + 0.5f || track.size.height <= 0) return std::nullopt;
    const float length = std::max(min_thumb, track.size.height * shown / content);
    const float travel = track.size.height - length;
    // The test on the maximum offset avoids a division by zero.
    const float y = h.max_offset().y > 0 ? travel * h.offset().y / h.max_offset().y : 0;
    return ui::Bounds{{track.left(), track.top() + y}, {track.size.width, length}};
}

// Where the pointer and the content stood when the thumb was pressed; moves are measured from
// here.
struct Drag {
    float pointer_y = 0;
    float offset_y = 0;
};

}  // namespace

ui::AnyElement scrollbar(ui::ElementId id, ui::ScrollHandle handle) {
    using DragCell = std::shared_ptr<std::optional<Drag>>;
    return ui::canvas(
               [](ui::Bounds, ui::Window&, ui::App&) {},
               [id, handle](ui::Bounds track, bool&, ui::Window& w, ui::App& app) {
                   const DragCell drag = w.with_element_state<DragCell>(
                       id, [](std::optional<DragCell> kept, ui::Window&) {
                           DragCell cell = kept ? *kept : std::make_shared<std::optional<Drag>>();
                           // One copy of the pointer is for this paint, the other is what the
                           // window keeps for the next one.
                           return std::pair{cell, cell};
                       });
                   const std::optional<ui::Bounds> thumb = thumb_of(handle, track);
                   if (!thumb) return;
                   w.paint_quad(ui::Quad{
                       *thumb,
                       ui::Corners<float>::all(thumb->size.width / 2),
                       ui::Background{Theme::global(app).colour(ThemeKey::ScrollbarThumbBackground),
                                      {}},
                       {},
                       ui::transparent_black()});
                   // Pressing the thumb starts a drag; pressing the track moves a page.
                   w.on_mouse_event<ui::MouseDownEvent>(
                       [handle, drag, track, thumb = *thumb](const ui::MouseDownEvent& e,
                                                             ui::Phase phase, ui::Window& win,
                                                             ui::App&) mutable {
                           if (phase != ui::Phase::Capture || e.button != ui::MouseButton::left() ||
                               !track.contains(e.position))
                               return;
                           win.stop_propagation();
                           if (thumb.contains(e.position)) {
                               *drag = Drag{e.position.y, handle.offset().y};
                               win.refresh();  // the next frame follows the pointer
                               return;
                           }
                           const float page = handle.viewport_size().height;
                           // A press above the thumb goes back one viewport height, one below it
                           // goes forward; the clamp stops at either end.
                           const float y =
                               handle.offset().y + (e.position.y < thumb.top() ? -page : page);
                           handle.set_offset(
                               {handle.offset().x, std::clamp(y, 0.f, handle.max_offset().y)});
                           win.refresh();
                       });
                   // The move and up handlers exist only in frames painted during a drag, which is
                   // why the press above asks for a refresh.
                   if (!*drag) return;
                   w.on_mouse_event<ui::MouseMoveEvent>(
                       [handle, drag, track, length = thumb->size.height](
                           const ui::MouseMoveEvent& e, ui::Phase phase, ui::Window& win,
                           ui::App&) mutable {
                           if (phase != ui::Phase::Capture || !*drag) return;
                           const float travel = track.size.height - length;
                           if (travel <= 0) return;
                           // Scales pointer travel to content travel: with the numbers above, 40
                           // pixels of pointer move the content by 40 * 800 / 160 = 200. The sum
                           // starts from the offset at the press, so overshooting an end and
                           // coming back keeps the thumb under the pointer.
                           const float moved =
                               (e.position.y - (*drag)->pointer_y) * handle.max_offset().y / travel;
                           handle.set_offset(
                               {handle.offset().x,
                                std::clamp((*drag)->offset_y + moved, 0.f, handle.max_offset().y)});
                           win.refresh();
                       });
                   w.on_mouse_event<ui::MouseUpEvent>(
                       [drag](const ui::MouseUpEvent&, ui::Phase phase, ui::Window&, ui::App&) {
                           if (phase == ui::Phase::Capture) drag->reset();
                       });
               })
        .size_full();
}

}  // namespace platform::kit
