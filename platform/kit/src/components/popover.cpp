/*
 * Draws a box beside a trigger and keeps its open state from one draw to the next. Popover::render
 * moves its callbacks into a PopoverState kept under the popover's id, draws the trigger and,
 * while open, adds that state as a deferred child, whose own render draws the box. The two renders
 * share a Frame in which canvases record the trigger's bounds and the box's size. A draw places
 * the box by what was recorded before it, and asks for another draw when the measurements have
 * moved.
 */
#include "platform/kit/components/popover.hpp"

#include <cmath>

#include "components/focus_back.hpp"
#include "components/surfaces.hpp"
#include "platform/kit/components/root.hpp"
#include "platform/kit/theme.hpp"
#include "platform/ui/ui.hpp"

namespace platform::kit {

namespace {

constexpr float gap = 4;  // between the trigger and the box

using State = ui::Entity<PopoverState>;

// Where the box goes: below the trigger, or above it when it does not fit below and there is
// more room above.
std::pair<ui::Point, ui::Corner> placement(const PopoverState::Frame& f, ui::Size window) {
    // With a window 600 high, a trigger from 500 to 530 and a box 200 high, below is 66 and above
    // is 496, so the box's bottom left corner goes to y 496. A box that fits on neither side takes
    // the larger one, and a tie goes below.
    const float below = window.height - (f.trigger.bottom() + gap);
    const float above = f.trigger.top() - gap;
    if (f.box.height > below && above > below) {
        return {{f.trigger.left(), f.trigger.top() - gap}, ui::Corner::BottomLeft};
    }
    return {{f.trigger.left(), f.trigger.bottom() + gap}, ui::Corner::TopLeft};
}

// The half pixel of slack keeps tiny layout differences from asking for one redraw after another:
// 200 and 200.4 count as the same size.
bool differs(ui::Size a, ui::Size b) {
    return std::abs(a.width - b.width) > 0.5f || std::abs(a.height - b.height) > 0.5f;
}
bool differs(ui::Bounds a, ui::Bounds b) {
    return differs(a.size, b.size) || std::abs(a.origin.x - b.origin.x) > 0.5f ||
           std::abs(a.origin.y - b.origin.y) > 0.5f;
}

}  // namespace

void PopoverState::open(ui::Window& window, ui::Context<PopoverState>& cx) {
    // A second open would otherwise record the popover's own focus as the one to give back. For
    // the same reason focused() is read before focus() is called.
    if (open_) return;
    open_ = true;
    focus_before_ = window.focused();
    window.focus(focus_);
    cx.notify();
    // A dialog that opens closes it.
    if (!window.has_root_view()) return;
    // The root gets a weak handle, so its list does not keep the popover alive. Under a root of
    // another type the popover still opens, but no dialog will close it.
    if (auto root = window.root_view().entity().downcast<Root>())
        cx.update(*root, [&](Root& r, ui::Context<Root>&) { r.popover_opened(cx.weak_entity()); });
}

void PopoverState::dismiss(ui::Window& window, ui::Context<PopoverState>& cx) {
    if (!open_) return;
    open_ = false;
    // The focus goes back only if it is still on the box or inside it. If it has moved elsewhere
    // meanwhile, it stays there.
    if (window.contains_focused(focus_) || window.is_focused(focus_))
        detail::give_focus_back(window, focus_before_);
    cx.notify();
}

void dismiss_popover(const ui::WeakEntity<PopoverState>& popover, ui::Window& window,
                     ui::App& app) {
    (void)popover.update(
        app, [&](PopoverState& s, ui::Context<PopoverState>& cx) { s.dismiss(window, cx); });
}

ui::Entity<PopoverState> popover_state(const ui::ElementId& id, ui::Window& window, ui::App& app) {
    return window.use_keyed_state<PopoverState>(id, app,
                                                [](ui::Window&, ui::Context<PopoverState>& cx) {
                                                    return PopoverState(cx.new_focus_handle());
                                                });
}

ui::AnyElement PopoverState::render(ui::Window& window, ui::Context<PopoverState>& cx) {
    const Theme& t = Theme::global(cx);
    // frame_ holds the measurements of an earlier draw, since this one has not been laid out yet.
    // The probe below corrects a stale size by asking for another draw.
    const auto [point, corner] = placement(*frame_, window.viewport_size());
    const ui::WeakEntity<PopoverState> self = cx.weak_entity();
    auto probe = ui::canvas(
                     [frame = frame_](ui::Bounds b, ui::Window& w, ui::App&) {
                         // The comparison has to come before the new size is stored. On the
                         // following draw the sizes agree and the refreshing stops.
                         if (differs(b.size, frame->box)) w.refresh();
                         frame->box = b.size;
                     },
                     nullptr)
                     .absolute()
                     .inset_0();
    // A press outside the box, the trigger and what the content draws beyond the box closes
    // it; the press goes on to what it hits.
    auto outside =
        ui::canvas([](ui::Bounds, ui::Window&, ui::App&) {},
                   [self, frame = frame_, inside = inside_](ui::Bounds box, bool&, ui::Window& w,
                                                            ui::App&) {
                       w.on_mouse_event<ui::MouseDownEvent>(
                           [self, frame, inside, box](const ui::MouseDownEvent& e, ui::Phase phase,
                                                      ui::Window& win, ui::App& a) {
                               // The capture phase comes before the handlers of the element that
                               // was hit, so one that stops the event while it bubbles cannot keep
                               // the popover open.
                               if (phase != ui::Phase::Capture) return;
                               // The trigger is left out because its own handler toggles: closing
                               // here first would make that handler open the popover again.
                               if (box.contains(e.position) || frame->trigger.contains(e.position))
                                   return;
                               if (inside && *inside && (*inside)(e.position, a)) return;
                               dismiss_popover(self, win, a);
                           });
                   })
            .absolute()
            .inset_0();
    ui::Div box = ui::div()
                      .id("popover-content")
                      .relative_position()
                      .flex_col()
                      .when(!bare_, [&](ui::Div d) { return popover_surface(std::move(d), t); })
                      .occlude()
                      .track_focus(focus_)
                      .on_key_down([self, keys = on_key_down_](const ui::KeyDownEvent& e,
                                                               ui::Window& w, ui::App& a) {
                          const bool escape = e.keystroke.key == "escape" &&
                                              e.keystroke.modifiers == ui::Modifiers{};
                          // The caller's key handler goes first, and returning true claims the
                          // key, so it can use Escape for itself and leave the popover open.
                          // Stopping the event in both branches keeps it from handlers further
                          // out, such as a dialog's own Escape.
                          if (keys && *keys && (*keys)(e, w, a)) {
                              w.stop_propagation();
                          } else if (escape) {
                              w.stop_propagation();
                              dismiss_popover(self, w, a);
                          }
                      })
                      .when(bool(content_),
                            [&](ui::Div d) { return std::move(d).child(content_(window, cx)); })
                      .child(std::move(probe))
                      .child(std::move(outside));
    // Laid out in a layer the window's size at its top left, not inside the trigger, whose width
    // would wrap the content and so push the box over the trigger.
    const ui::Size viewport = window.viewport_size();
    // The offsets undo the trigger's position: with the trigger at (40, 300) the layer starts at
    // (-40, -300) from it, which is the window's (0, 0). Hence point can be given in window
    // coordinates.
    return ui::div()
        .absolute()
        .left(ui::px(-frame_->trigger.left()))
        .top(ui::px(-frame_->trigger.top()))
        .w(ui::px(viewport.width))
        .h(ui::px(viewport.height))
        .child(ui::anchored().position(point).anchor(corner).snap_to_window().child(std::move(box)));
}

ui::AnyElement Popover::render(ui::Window& window, ui::App& app) && {
    const State state = popover_state(id_, window, app);
    // Refreshed at each draw, so the open box uses the latest callbacks. The shared pointers let
    // handlers already registered keep the callbacks they captured.
    app.update(state, [&](PopoverState& s, ui::Context<PopoverState>&) {
        s.content_ = std::move(content_);
        s.bare_ = bare_;
        s.on_key_down_ =
            on_key_down_ ? std::make_shared<const PopoverKeys>(std::move(on_key_down_)) : nullptr;
        s.inside_ = inside_ ? std::make_shared<const PopoverInside>(std::move(inside_)) : nullptr;
    });
    const PopoverState& s = app.read(state);
    const bool open = s.is_open();
    auto probe = ui::canvas(
                     [frame = s.frame_, open](ui::Bounds b, ui::Window& w, ui::App&) {
                         // While closed, the bounds are only recorded, because nothing drawn
                         // depends on them.
                         if (open && differs(b, frame->trigger)) w.refresh();
                         frame->trigger = b;
                     },
                     nullptr)
                     .absolute()
                     .inset_0();
    ui::Div wrapper =
        ui::div()
            .id(id_)
            .relative_position()
            .when(bool(trigger_), [&](ui::Div d) { return std::move(d).child(trigger_(open)); })
            .child(std::move(probe))
            .on_mouse_down(button_, [state](const ui::MouseDownEvent&, ui::Window& w, ui::App& a) {
                a.update(state, [&](PopoverState& p, ui::Context<PopoverState>& cx) {
                    if (p.is_open()) {
                        p.dismiss(w, cx);
                    } else {
                        p.open(w, cx);
                    }
                });
                w.prevent_default();  // the focus goes to the popover, not where the press was
            });
    // Enter or Space on what has the focus in the trigger opens it, as a press of the left
    // button does.
    if (button_ == ui::MouseButton::left() && !open) {
        wrapper = std::move(wrapper).on_key_down(
            [state](const ui::KeyDownEvent& e, ui::Window& w, ui::App& a) {
                const ui::Keystroke& k = e.keystroke;
                if (k.modifiers != ui::Modifiers{} || (k.key != "enter" && k.key != "space")) return;
                w.stop_propagation();
                a.update(state, [&](PopoverState& p, ui::Context<PopoverState>& cx) { p.open(w, cx); });
            });
    }
    // The content callback runs in the state's render, so a closed popover does not build its
    // content.
    if (open) {
        wrapper = std::move(wrapper).child(
            ui::deferred(ui::AnyElement(state)).priority(popover_layer_priority));
    }
    return wrapper;
}

}  // namespace platform::kit
