// The box element: layout, hit testing, listeners, interaction styles, scrolling, focus and
// tooltips of a div.

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

// A mask that clips along the axes whose overflow is hidden or scrolls.
std::optional<Bounds> overflow_mask(const Style& s, Bounds b) {
    const bool x = s.overflow_x != Overflow::Visible, y = s.overflow_y != Overflow::Visible;
    if (!x && !y) return std::nullopt;
    constexpr float kFar = 1e9f;
    Bounds mask = b;
    // The axis that stays visible gets a span from -1e9 to 1e9, so that the mask clips the other
    // one alone. A box at y 10 and 50 high that hides y overflow clips from 10 to 60 and leaves x
    // free.
    if (!x) mask.origin.x = -kFar, mask.size.width = 2 * kFar;
    if (!y) mask.origin.y = -kFar, mask.size.height = 2 * kFar;
    return mask;
}

// Holds an element id pushed for a scope.
class IdScope {
public:
    IdScope(Window& window, const std::optional<ElementId>& id) : window_(window), on_(id.has_value()) {
        if (on_) window_.push_element_id(*id);
    }
    // Popping in the destructor keeps the id path balanced on the early return that paint makes
    // for a hidden element.
    ~IdScope() {
        if (on_) window_.pop_element_id();
    }

private:
    Window& window_;
    bool on_;
};

std::string button_name(MouseButton b) {
    switch (b.kind) {
        case MouseButton::Kind::Left: return "left";
        case MouseButton::Kind::Right: return "right";
        case MouseButton::Kind::Middle: return "middle";
        case MouseButton::Kind::Navigate: return b.direction == NavigationDirection::Back ? "back" : "forward";
    }
    return "left";
}

// Where a tooltip's box starts, from the pointer.
constexpr Point kTooltipOffset{0, 20};
constexpr int kTooltipPriority = 1 << 20;  // above the other deferred elements

// The tooltip of a hovered element: since when the pointer rests there, and the view
// while it shows.
struct TooltipRest {
    // Empty until the first frame that finds the element hovered; moving the pointer before the
    // view shows sets it anew.
    std::optional<Instant> since;
    std::optional<AnyView> view;
    bool dismissed = false;  // by a press, until the pointer leaves
};

// The layout ids of the children of the boxes being laid out, innermost last: one buffer
// for every box of every frame.
std::vector<LayoutId>& child_id_stack() {
    thread_local std::vector<LayoutId> stack;
    return stack;
}

// The pixels of one wheel line in scroll containers.
constexpr float kScrollLineHeight = 20;

}  // namespace

// Runs a Div through the phases of a frame. request_layout gives the box its layout node, prepaint
// settles the scroll offset and the hitbox, and paint draws and registers the listeners that use
// both, so the phases have to run in that order. What must last beyond the frame, such as hover,
// scroll position and tooltip rest, is kept in the window's element state under the id path.
class DivElement final : public Element {
public:
    explicit DivElement(Div&& div) : div_(std::move(div)) {}

    LayoutId request_layout(Window& window, App& app) override {
        IdScope scope(window, div_.id_);
        window.push_text_style(div_.style_.text);
        // Each box's children go on top of the stack while they are added, nested boxes
        // above and gone again by the time their own id is pushed.
        std::vector<LayoutId>& stack = child_id_stack();
        // Marks where this box's children begin. With one id of an outer box on the stack, first
        // is 1, two children take places 1 and 2, and the resize at the end leaves the outer id
        // alone.
        const std::size_t first = stack.size();
        for (AnyElement& child : div_.children_) {
            const LayoutId id = child.request_layout(window, app);
            stack.push_back(id);
        }
        window.pop_text_style();
        // Taken after the loop, because pushing ids may move the stack's storage.
        const std::span<const LayoutId> children(stack.data() + first, stack.size() - first);
        // Copied, since the stack's places are used again by other boxes before prepaint needs the
        // ids.
        if (scrolls()) child_ids_.assign(children.begin(), children.end());
        id_ = window.layout_engine().add_node(div_.style_, children);
        stack.resize(first);
        return id_;
    }

    void prepaint(Window& window, App& app) override {
        IdScope scope(window, div_.id_);
        const Style& s = div_.style_;
        const Bounds b = window.layout_bounds(id_);
        // Comes before the children's prepaint, which is shifted by the offset found here.
        if (scrolls()) update_scroll(window, b);
        const bool hidden = s.visibility == Visibility::Hidden;
        // The element may turn visible in paint when its group is hovered, so that group's hitbox
        // is passed along.
        if (hidden) window.push_hidden(revealing_group(window));
        // Kept for paint, which tests it for hover and registers no pointer listeners without one.
        if (needs_hitbox() && s.display != Display::None) hitbox_ = window.insert_hitbox(b, s.occlude, s.cursor);
        if (div_.keys_.focus && s.display != Display::None) window.place_focusable(*div_.keys_.focus, b);
        const bool grouped = div_.interaction_.group && hitbox_;
        // Pushed after revealing_group has looked its group up, so the element's own group is not
        // yet there for its own group_hover. Paint keeps the same order.
        if (grouped) window.push_group(*div_.interaction_.group, *hitbox_);
        window.push_text_style(s.text);
        window.begin_dump("div", b, &s);
        window.dump_listeners(listener_names());
        window.dump_focus(div_.keys_.context, div_.keys_.focus);
        if (div_.accessibility_) window.dump_accessibility(*div_.accessibility_);
        auto mask = overflow_mask(s, b);
        if (mask) window.push_content_mask(*mask);
        if (scrolls())
            window.push_scroll_container(*div_.scroll_, b, s.overflow_x == Overflow::Scroll,
                                         s.overflow_y == Overflow::Scroll);
        // Scrolling forward moves the content back: an offset of 30 places the children 30 pixels
        // higher or further left. The offset is zero for a box that doesn't scroll.
        window.push_offset(Point{} - scroll_offset_);
        for (AnyElement& child : div_.children_) child.prepaint(window, app);
        // The pops mirror the pushes above in reverse, under the same conditions; a new push needs
        // its pop at the matching place.
        window.pop_offset();
        if (scrolls()) window.pop_focus_box();
        if (mask) window.pop_content_mask();
        window.end_dump();
        window.pop_text_style();
        if (grouped) window.pop_group();
        if (hidden) window.pop_hidden();
    }

    void paint(Window& window, App& app) override {
        // Leaves before the children are painted, so a display of none takes the whole subtree
        // out.
        if (div_.style_.display == Display::None) return;
        IdScope scope(window, div_.id_);
        const std::optional<Style> refined = interactive_style(window);  // group hover may show a hidden element
        const Style& s = refined ? *refined : div_.style_;
        // Tested on the refined style, so that a refinement can show an element whose base style
        // is hidden. The children are skipped along with the box.
        if (s.visibility == Visibility::Hidden) return;
        const Bounds b = window.layout_bounds(id_);
        window.push_text_style(s.text);
        window.push_opacity(s.opacity);
        window.paint_shadows(b, s.radii, s.shadows);
        const bool bordered = !s.border_color.is_transparent() &&
                              (s.border_widths.top > 0 || s.border_widths.right > 0 ||
                               s.border_widths.bottom > 0 || s.border_widths.left > 0);
        // With neither a visible background nor a border there is nothing to draw, so no quad is
        // made; shadows, listeners and children don't depend on it.
        if (s.background.is_visible() || bordered) {
            window.paint_quad(Quad{b, s.radii, s.background, s.border_widths, s.border_color,
                                   s.border_style});
        }
        register_press_focus(window);
        register_listeners(window);
        if (div_.tooltip_ && hitbox_) paint_tooltip(window, app);
        const bool node = !div_.keys_.empty();
        // Opens a dispatch node that stays open while the children paint, so that their nodes nest
        // inside it. The pop below depends on the same flag.
        if (node) register_key_listeners(window);
        const bool grouped = div_.interaction_.group && hitbox_;
        if (grouped) window.push_group(*div_.interaction_.group, *hitbox_);
        const auto& a11y = div_.accessibility_;
        if (a11y) window.push_accessibility_node(*a11y, b, div_.keys_.focus);
        auto mask = overflow_mask(s, b);
        if (mask) window.push_content_mask(*mask);
        // The offset from prepaint, so that the children are drawn where their hitboxes were
        // placed.
        window.push_offset(Point{} - scroll_offset_);
        for (AnyElement& child : div_.children_) child.paint(window, app);
        window.pop_offset();
        if (mask) window.pop_content_mask();
        if (a11y) window.pop_accessibility_node();
        if (grouped) window.pop_group();
        if (node) window.pop_dispatch_node();
        window.pop_opacity();
        window.pop_text_style();
    }

private:
    // Names what needs to know whether the pointer is over the box. A group_hover style alone is
    // left out, because it tests the hitbox of the group instead.
    bool needs_hitbox() const {
        const InteractionStyles& i = div_.interaction_;
        return !div_.mouse_.empty() || i.hover || i.active || i.group || i.drag_over || div_.style_.cursor ||
               div_.style_.occlude || div_.keys_.focus || scrolls() || div_.tooltip_ || div_.drag_;
    }

    // Keeps the rest in element state and advances it a step per paint. With a delay of 500 ms,
    // the first hovered frame stores the time and asks for a refresh 500 ms later; a frame painted
    // then finds the delay over, builds the view and shows it.
    void paint_tooltip(Window& window, App& app) {
        if (!div_.id_) detail::fatal("an element with a tooltip needs an id", "");
        const bool hovered = window.is_hovered(*hitbox_);
        const Instant now = app.now();
        // A copy of the window's path with one more part, which gives the tooltip a state slot of
        // its own and leaves the window's path as it was.
        GlobalElementId path = window.element_id_path();
        path.push_back(ElementId("tooltip"));
        std::optional<AnyView> shown =
            window.with_element_state<TooltipRest>(path, [&](std::optional<TooltipRest> previous, Window& w) {
                // Once the pointer is off the element the rest starts from nothing, which drops
                // the view and also forgets a dismissal.
                TooltipRest rest = hovered ? previous.value_or(TooltipRest{}) : TooltipRest{};
                if (hovered && !rest.since) {
                    rest.since = now;
                    w.refresh_after(w.tooltip_delay());
                }
                if (hovered && !rest.dismissed && !rest.view && now - *rest.since >= w.tooltip_delay()) {
                    // Built once and then kept in the rest, so later frames show the same view.
                    rest.view = div_.tooltip_(w, app);
                }
                std::optional<AnyView> out = rest.dismissed ? std::nullopt : rest.view;
                return std::pair{out, std::move(rest)};
            });
        // Moving before it shows starts the rest again; a press takes it away.
        auto touch = [state = std::make_shared<const GlobalElementId>(std::move(path))](Window& w, App& a, bool press) {
            w.with_element_state<TooltipRest>(*state, [&](std::optional<TooltipRest> previous, Window&) {
                TooltipRest rest = previous.value_or(TooltipRest{});
                if (press) {
                    rest.dismissed = true;
                    rest.view.reset();
                } else if (!rest.view && !rest.dismissed) {
                    rest.since = a.now();
                    w.refresh_after(w.tooltip_delay());
                }
                // The first of the pair is the result handed back, which nobody needs here; the
                // second is the state to store.
                return std::pair{0, std::move(rest)};
            });
            w.refresh();
        };
        window.on_mouse_event<MouseMoveEvent>([touch, hitbox = *hitbox_](const MouseMoveEvent&, Phase phase, Window& w, App& a) {
            // Heard in the capture phase, so that a listener that stops the event while it bubbles
            // can't keep the tooltip from noticing it.
            if (phase == Phase::Capture && w.is_hovered(hitbox)) touch(w, a, false);
        });
        window.on_mouse_event<MouseDownEvent>([touch, hitbox = *hitbox_](const MouseDownEvent&, Phase phase, Window& w, App& a) {
            if (phase == Phase::Capture && w.is_hovered(hitbox)) touch(w, a, true);
        });
        // Comes after the listeners are registered, since they are needed most while no tooltip
        // shows yet.
        if (!shown) return;
        window.defer_paint(kTooltipPriority, [view = *shown, at = window.mouse_position()](Window& w, App& a) {
            w.paint_overlay_view(view, at + kTooltipOffset, a);
        });
    }

    // The hitbox of the group whose hover makes this hidden element visible, if there is one.
    std::optional<HitboxId> revealing_group(const Window& window) const {
        const InteractionStyles& i = div_.interaction_;
        if (!i.group_hover || !i.group_hover_name) return std::nullopt;
        // Tries the refinement on the base style to learn whether it would make the element
        // visible; other group_hover styles don't count.
        if (i.group_hover(div_.style_).visibility != Visibility::Visible) return std::nullopt;
        return window.group_hitbox(*i.group_hover_name);
    }

    bool scrolls() const {
        return div_.style_.overflow_x == Overflow::Scroll || div_.style_.overflow_y == Overflow::Scroll;
    }

    // The content's extent from the children's laid-out boxes, and the offset clamped to it.
    void update_scroll(Window& window, Bounds b) {
        // A handle set on the div is used as it is. Otherwise an id lets the window keep one
        // between frames, and without an id the box starts from a new handle. The wheel listener
        // sets the offset on a copy, so copies of a handle have to share their state.
        if (!div_.scroll_) {
            div_.scroll_ = div_.id_ ? window.with_element_state<ScrollHandle>(
                                          "scroll",
                                          [](std::optional<ScrollHandle> previous, Window&) {
                                              ScrollHandle h = previous.value_or(ScrollHandle());
                                              return std::pair{h, h};
                                          })
                                    : ScrollHandle();
        }
        // Starts at the box's own size, so the content is at least that large and a box without
        // children has nothing to scroll.
        Size content = b.size;
        for (LayoutId child : child_ids_) {
            const Bounds c = window.layout_bounds(child);
            // Measured from the box's left edge: a child ending at 300 in a box at 10 with a right
            // padding of 8 needs 300 - 10 + 8 = 298.
            content.width = std::max(content.width, c.right() - b.left() + div_.style_.padding.right);
            content.height = std::max(content.height, c.bottom() - b.top() + div_.style_.padding.bottom);
        }
        div_.scroll_->update(content, b.size);
        // Read after update, which may have pulled the offset back because the content shrank or
        // the box grew.
        const Point offset = div_.scroll_->offset();
        scroll_offset_ = {div_.style_.overflow_x == Overflow::Scroll ? offset.x : 0.f,
                          div_.style_.overflow_y == Overflow::Scroll ? offset.y : 0.f};
    }

    // Pending clicks and the active element are looked up by id path, and hover is kept in element
    // state, so these need an id that stays the same between frames.
    bool needs_id() const { return !div_.mouse_.click.empty() || !div_.mouse_.hover.empty() || div_.interaction_.active; }

    // Gives the dump a readable name for each listener. Mouse listeners are marked in the capture
    // phase alone, as in mouse_down:left:capture, whereas key listeners name both phases, as in
    // key_down:bubble.
    std::vector<std::string> listener_names() const {
        std::vector<std::string> names;
        if (!div_.mouse_.click.empty()) names.emplace_back("click");
        auto capture = [](Phase p) { return p == Phase::Capture ? std::string(":capture") : std::string(); };
        for (const auto& l : div_.mouse_.down) names.push_back("mouse_down:" + button_name(*l.button) + capture(l.phase));
        for (const auto& l : div_.mouse_.up) names.push_back("mouse_up:" + button_name(*l.button) + capture(l.phase));
        for (const auto& l : div_.mouse_.move) names.push_back("mouse_move" + capture(l.phase));
        if (!div_.mouse_.wheel.empty()) names.emplace_back("scroll_wheel");
        if (!div_.mouse_.hover.empty()) names.emplace_back("hover");
        for (const auto& d : div_.mouse_.drop) names.push_back("drop:" + d.name);
        auto phase = [](Phase p) { return p == Phase::Capture ? std::string(":capture") : std::string(":bubble"); };
        for (const auto& [p, f] : div_.keys_.key_down) names.push_back("key_down" + phase(p));
        for (const auto& [p, f] : div_.keys_.key_up) names.push_back("key_up" + phase(p));
        for (const auto& a : div_.keys_.actions) {
            names.push_back("action:" + std::string(a.name) + (a.phase == Phase::Capture ? ":capture" : ""));
        }
        return names;
    }

    // The base style refined by hover, group hover and active, as they stand now; nothing
    // when no refinement applies, and the base style holds.
    std::optional<Style> interactive_style(Window& window) const {
        const InteractionStyles& i = div_.interaction_;
        std::optional<Style> s;
        // Each refinement works on the result of the one before, so the later ones below win: if
        // hover and active both set the background, a pressed element takes the one from active.
        // The base style is copied at the first that applies.
        auto refine = [&](const auto& f) { s = f(s ? std::move(*s) : div_.style_); };
        if (i.hover && hitbox_ && window.is_hovered(*hitbox_)) refine(i.hover);
        if (i.group_hover && i.group_hover_name) {
            auto group = window.group_hitbox(*i.group_hover_name);
            if (group && window.is_hovered(*group)) refine(i.group_hover);
        }
        if (i.active && div_.id_ && window.is_active(window.element_id_path())) refine(i.active);
        // Applies while the dragged value has the type this element named, so other drags leave
        // its look unchanged.
        if (i.drag_over && hitbox_ && window.dragged_type() == i.drag_over_type && window.is_hovered(*hitbox_)) {
            refine(i.drag_over);
        }
        const auto& focus = div_.keys_.focus;
        if (i.focus_visible && focus && window.is_focused(*focus) && window.focus_visible()) {
            refine(i.focus_visible);
        }
        return s;
    }

    // The listeners live in the frame as long as this element: both go at the next swap.
    void register_listeners(Window& window) {
        if (!hitbox_) return;
        if (needs_id() && !div_.id_) {
            detail::fatal("an element with a click or hover listener or an active style needs an id", "");
        }
        const HitboxId hitbox = *hitbox_;
        // The listeners below keep pointers to the callbacks in here rather than copies, so div_
        // has to stay in place as long as they can be called.
        MouseHandlers& m = div_.mouse_;
        register_pointer(window, hitbox, m.down);
        register_pointer(window, hitbox, m.up);
        register_pointer(window, hitbox, m.move);
        if (!m.hover.empty()) register_hover(window, hitbox);
        if (div_.drag_) {
            window.on_mouse_event<MouseDownEvent>(
                [hitbox, source = *div_.drag_](const MouseDownEvent& e, Phase phase, Window& w, App&) {
                    if (phase != Phase::Bubble || e.button != MouseButton::left() || !w.is_hovered(hitbox)) return;
                    // The press only arms the drag, with the value and preview it would carry.
                    w.arm_drag(e.position, source.type, source.value, source.preview);
                });
        }
        for (auto& d : m.drop) {
            window.next_drop_listener(d.type, [hitbox, f = &d.cb](const void* payload, Phase phase, Window& w, App& app) {
                if (phase != Phase::Bubble || !w.is_hovered(hitbox)) return;
                (*f)(payload, w, app);
                // The front element under the pointer takes the drop, and those behind it don't
                // hear of it.
                w.stop_propagation();
            });
        }
        for (auto& f : m.wheel) {
            window.on_mouse_event<ScrollWheelEvent>(
                [hitbox, f = &f](const ScrollWheelEvent& e, Phase phase, Window& w, App& app) {
                    if (phase == Phase::Bubble && w.is_hovered(hitbox)) (*f)(e, w, app);
                });
        }
        if (scrolls()) {
            const bool x = div_.style_.overflow_x == Overflow::Scroll, y = div_.style_.overflow_y == Overflow::Scroll;
            window.on_mouse_event<ScrollWheelEvent>(
                [hitbox, x, y, handle = *div_.scroll_](const ScrollWheelEvent& e, Phase phase, Window& w, App&) mutable {
                    if (phase != Phase::Bubble || !w.is_hovered(hitbox)) return;
                    const Point d = e.delta.pixel_delta(kScrollLineHeight);
                    const Point old = handle.offset(), max = handle.max_offset();
                    // Limits the step to the room left: at 90 of at most 100, a delta of -40 asks
                    // for 130 and gets 100. An axis that doesn't scroll keeps its offset.
                    const Point next{x ? std::clamp(old.x - d.x, 0.f, max.x) : old.x,
                                     y ? std::clamp(old.y - d.y, 0.f, max.y) : old.y};
                    if (next == old) return;  // no room left here: an outer container may scroll
                    handle.set_offset(next);
                    w.refresh();
                    w.stop_propagation();
                });
        }
        const bool tracks_press = !m.click.empty() || div_.interaction_.active;
        if (!tracks_press) return;
        // The listeners capture this by value, which copies it; the window's own path changes as
        // painting moves on to other elements.
        const GlobalElementId& path = window.element_id_path();
        window.on_mouse_event<MouseDownEvent>(
            [hitbox, path, clicks = !m.click.empty(), active = bool(div_.interaction_.active)](
                const MouseDownEvent& e, Phase phase, Window& w, App&) {
                if (phase != Phase::Bubble || e.button != MouseButton::left() || !w.is_hovered(hitbox)) return;
                // Stored in the window under the path rather than in this element, so that a
                // release in a later frame still finds the press.
                if (clicks) w.set_pending_click(path, e);
                if (active) w.set_active(path);
            });
        if (!m.click.empty()) {
            // Clicks bubble like the release that makes them: the front element first, and a
            // listener that stops the release keeps it from the elements behind.
            window.on_mouse_event<MouseUpEvent>(
                [hitbox, path, clicks = &m.click](const MouseUpEvent& e, Phase phase, Window& w, App& app) {
                    if (phase != Phase::Bubble || e.button != MouseButton::left() || !w.is_hovered(hitbox)) return;
                    auto down = w.pending_click(path);
                    // A release counts as a click only if the press was on this element too;
                    // pressing elsewhere and letting go here does nothing.
                    if (!down) return;
                    const ClickEvent click{*down, e, ClickEvent::Origin::Mouse};
                    for (auto& f : *clicks) f(click, w, app);
                });
        }
    }

    template <class E>
    static void register_pointer(Window& window, HitboxId hitbox, std::vector<MouseListener<E>>& listeners) {
        for (MouseListener<E>& l : listeners) {
            window.on_mouse_event<E>([hitbox, l = &l](const E& e, Phase phase, Window& w, App& app) {
                if (phase != l->phase || !w.is_hovered(hitbox)) return;
                // Events without a button, such as moves, skip this test at compile time. A
                // listener that names no button hears them all.
                if constexpr (requires { e.button; }) {
                    if (l->button && e.button != *l->button) return;
                }
                l->f(e, w, app);
            });
        }
    }

    // Whether the element was hovered is kept from frame to frame; moves compare it with now,
    // in the capture phase, so that no listener in front can hide the change.
    void register_hover(Window& window, HitboxId hitbox) {
        // The state is a shared cell, so a change written by a listener of one frame is seen by
        // the listener of the next.
        auto was = window.with_element_state<std::shared_ptr<bool>>(
            "hover", [](std::optional<std::shared_ptr<bool>> previous, Window&) {
                // Starts as not hovered, so an element that appears under a resting pointer
                // reports its hover at the next move.
                auto cell = previous.value_or(std::make_shared<bool>(false));
                return std::pair{cell, cell};
            });
        window.on_mouse_event<MouseMoveEvent>(
            [hitbox, was, listeners = &div_.mouse_.hover](const MouseMoveEvent&, Phase phase, Window& w, App& app) {
                const bool now = w.is_hovered(hitbox);
                // Moves that leave the hover state as it was call nobody, so listeners hear one
                // true on entering and one false on leaving.
                if (phase != Phase::Capture || now == *was) return;
                *was = now;
                for (auto& f : *listeners) f(now, w, app);
            });
    }

    // Enter or Space on the focused element clicks it, after its own key listeners and unless
    // one of them or an ancestor's capture listener stopped the key.
    void register_keyboard_click(Window& window, FocusHandle focus) {
        const Bounds b = window.layout_bounds(id_);
        // Keyboard clicks report the middle of the box as their position: a box at (10, 20) of 100
        // by 40 gives (60, 40).
        const Point center{b.left() + b.size.width / 2, b.top() + b.size.height / 2};
        window.on_key_event<KeyDownEvent>(
            [focus, center, clicks = &div_.mouse_.click](const KeyDownEvent& e, Phase phase, Window& w, App& app) {
                const Keystroke& k = e.keystroke;
                // With a modifier held the key is not a click and stays free for other listeners.
                if (phase != Phase::Bubble || !w.is_focused(focus) || k.modifiers != Modifiers{}) return;
                if (k.key != "enter" && k.key != "space") return;
                // Makes up a left press and release with a click count of 1, so that click
                // listeners get the same kind of event as from the mouse; the origin tells the two
                // apart.
                const ClickEvent click{MouseDownEvent{MouseButton::left(), center, {}, 1},
                                       MouseUpEvent{MouseButton::left(), center, {}, 1}, ClickEvent::Origin::Keyboard};
                for (auto& f : *clicks) f(click, w, app);
                w.stop_propagation();
            });
    }

    void register_key_listeners(Window& window) {
        KeyHandlers& k = div_.keys_;
        // Comes before the registrations below, so that they belong to this node; paint pops it
        // after the children.
        window.push_dispatch_node(k.context, k.focus, k.focus_scope);
        for (auto& [phase, f] : k.key_down) {
            window.on_key_event<KeyDownEvent>([phase = phase, f = &f](const KeyDownEvent& e, Phase p, Window& w, App& app) {
                if (p == phase) (*f)(e, w, app);
            });
        }
        for (auto& [phase, f] : k.key_up) {
            window.on_key_event<KeyUpEvent>([phase = phase, f = &f](const KeyUpEvent& e, Phase p, Window& w, App& app) {
                if (p == phase) (*f)(e, w, app);
            });
        }
        for (auto& a : k.actions) {
            window.on_action(a.type, [phase = a.phase, f = &a.cb](const Action& action, Phase p, Window& w, App& app) {
                if (p == phase) (*f)(action, w, app);
            });
        }
        // Without a focus handle the element can't be the focused one, so there is no key to turn
        // into a click.
        if (k.focus && !div_.mouse_.click.empty()) register_keyboard_click(window, *k.focus);
    }

    // A left press focuses the element unless a listener claimed it, its own included: this
    // listener comes before the element's own, so it runs after them in the bubble phase.
    void register_press_focus(Window& window) {
        const auto& focus = div_.keys_.focus;
        if (!focus || !hitbox_) return;
        window.on_mouse_event<MouseDownEvent>(
            [hitbox = *hitbox_, focus = *focus](const MouseDownEvent& e, Phase phase, Window& w, App&) {
                if (phase != Phase::Bubble || e.button != MouseButton::left() || !w.is_hovered(hitbox)) return;
                // Set when a focusable element in front, or a listener that claimed the press, has
                // already dealt with it.
                if (w.default_prevented()) return;
                w.focus(focus);
                w.prevent_default();  // the enclosing focusable elements leave it
            });
    }

    Div div_;
    // Set by request_layout and used by the later phases to look up the box's bounds.
    LayoutId id_ = 0;
    std::vector<LayoutId> child_ids_;  // kept where the box scrolls, for its content's extent
    // Empty until prepaint, and afterwards too if nothing needs it or the display is none.
    std::optional<HitboxId> hitbox_;
    // Set in prepaint and used again by paint; stays zero along an axis that doesn't scroll.
    Point scroll_offset_;
};

// Callable on an rvalue alone, because the element takes over the div's listeners and children and
// leaves it moved from.
AnyElement Div::into_element() && { return AnyElement(std::make_unique<DivElement>(std::move(*this))); }

}  // namespace platform::ui
