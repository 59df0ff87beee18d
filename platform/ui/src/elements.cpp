// The framework's own elements: views, boxes, texts, canvases' layout, images and SVGs.

#include <algorithm>
#include <cmath>

#include "platform/ui/anchored.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/deferred.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/media_elements.hpp"
#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

class ViewElement final : public Element {
public:
    explicit ViewElement(AnyView view) : view_(std::move(view)) {}
    LayoutId request_layout(Window& window, App& app) override {
        rendered_ = view_.render(window, app);
        return rendered_.request_layout(window, app);
    }
    void prepaint(Window& window, App& app) override { rendered_.prepaint(window, app); }
    void paint(Window& window, App& app) override { rendered_.paint(window, app); }

private:
    AnyView view_;
    AnyElement rendered_;
};

class TextElement final : public Element {
public:
    explicit TextElement(std::string text) : text_(std::move(text)) {}

    LayoutId request_layout(Window& window, App&) override {
        style_ = window.text_style();
        id_ = window.layout_engine().add_leaf(
            box_,
            [this, w = &window](KnownSize known, AvailableSpace aw, AvailableSpace) -> Size {
                return measure(*w, known, aw);
            },
            [this, w = &window](Size size) {
                return w->text_system().layout(text_, style_, size.width)->first_baseline();
            });
        return id_;
    }

    void prepaint(Window& window, App&) override {
        window.begin_dump("text", window.layout_bounds(id_), nullptr);
        window.dump_text(text_);
        window.end_dump();
    }

    void paint(Window& window, App&) override {
        const Bounds b = window.layout_bounds(id_);
        auto wrapped = window.text_system().layout(text_, style_, b.size.width);
        TextStyle painted = style_;
        painted.color = window.text_style().color;  // hover styles may change it
        float y = b.top();
        for (const TextLine& line : wrapped->lines) {
            float x = b.left();
            if (style_.align == TextAlign::Center) x += (b.size.width - line.width) / 2;
            if (style_.align == TextAlign::Right) x += b.size.width - line.width;
            window.paint_glyphs(GlyphRun{{x, y}, wrapped->line_height, line, painted});
            y += wrapped->line_height;
        }
    }

private:
    Size measure(Window& window, KnownSize known, AvailableSpace aw) {
        TextSystem& text = window.text_system();
        float width;
        if (known.width) {
            width = *known.width;
        } else if (aw.kind == AvailableSpace::Kind::MinContent) {
            width = text.min_content_width(text_, style_);
        } else {
            width = text.layout(text_, style_, std::nullopt)->width;
            if (aw.is_definite()) width = std::min(width, aw.value);
        }
        float height = known.height.value_or(text.layout(text_, style_, width)->height());
        return {width, height};
    }

    std::string text_;
    TextStyle style_;
    Style box_;
    LayoutId id_ = 0;
};

// A mask that clips along the axes whose overflow is hidden or scrolls.
std::optional<Bounds> overflow_mask(const Style& s, Bounds b) {
    const bool x = s.overflow_x != Overflow::Visible, y = s.overflow_y != Overflow::Visible;
    if (!x && !y) return std::nullopt;
    constexpr float kFar = 1e9f;
    Bounds mask = b;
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
    std::optional<Instant> since;
    std::optional<AnyView> view;
    bool dismissed = false;  // by a press, until the pointer leaves
};

// The pixels of one wheel line in scroll containers.
constexpr float kScrollLineHeight = 20;

}  // namespace

class DivElement final : public Element {
public:
    explicit DivElement(Div div) : div_(std::move(div)) {}

    LayoutId request_layout(Window& window, App& app) override {
        IdScope scope(window, div_.id_);
        window.push_text_style(div_.style_.text);
        std::vector<LayoutId> children;
        children.reserve(div_.children_.size());
        for (AnyElement& child : div_.children_) children.push_back(child.request_layout(window, app));
        window.pop_text_style();
        child_ids_ = children;
        id_ = window.layout_engine().add_node(div_.style_, std::move(children));
        return id_;
    }

    void prepaint(Window& window, App& app) override {
        IdScope scope(window, div_.id_);
        const Style& s = div_.style_;
        const Bounds b = window.layout_bounds(id_);
        if (scrolls()) update_scroll(window, b);
        if (needs_hitbox() && s.visibility == Visibility::Visible && s.display != Display::None) {
            hitbox_ = window.insert_hitbox(b, s.occlude, s.cursor);
        }
        window.push_text_style(s.text);
        window.begin_dump("div", b, &s);
        window.dump_listeners(listener_names());
        window.dump_focus(div_.keys_.context, div_.keys_.focus);
        if (div_.accessibility_) window.dump_accessibility(*div_.accessibility_);
        auto mask = overflow_mask(s, b);
        if (mask) window.push_content_mask(*mask);
        window.push_offset(Point{} - scroll_offset_);
        for (AnyElement& child : div_.children_) child.prepaint(window, app);
        window.pop_offset();
        if (mask) window.pop_content_mask();
        window.end_dump();
        window.pop_text_style();
    }

    void paint(Window& window, App& app) override {
        if (div_.style_.display == Display::None) return;
        IdScope scope(window, div_.id_);
        const Style s = interactive_style(window);  // group hover may show a hidden element
        if (s.visibility == Visibility::Hidden) return;
        const Bounds b = window.layout_bounds(id_);
        window.push_text_style(s.text);
        window.push_opacity(s.opacity);
        window.paint_shadows(b, s.radii, s.shadows);
        const bool bordered = !s.border_color.is_transparent() &&
                              (s.border_widths.top > 0 || s.border_widths.right > 0 ||
                               s.border_widths.bottom > 0 || s.border_widths.left > 0);
        if (s.background.is_visible() || bordered) {
            window.paint_quad(Quad{b, s.radii, s.background, s.border_widths, s.border_color,
                                   s.border_style});
        }
        register_listeners(window);
        if (div_.tooltip_ && hitbox_) paint_tooltip(window, app);
        const bool node = !div_.keys_.empty();
        if (node) register_key_listeners(window);
        const bool grouped = div_.interaction_.group && hitbox_;
        if (grouped) window.push_group(*div_.interaction_.group, *hitbox_);
        const auto& a11y = div_.accessibility_;
        if (a11y) window.push_accessibility_node(*a11y, b, div_.keys_.focus);
        auto mask = overflow_mask(s, b);
        if (mask) window.push_content_mask(*mask);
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
    bool needs_hitbox() const {
        const InteractionStyles& i = div_.interaction_;
        return !div_.mouse_.empty() || i.hover || i.active || i.group || i.drag_over || div_.style_.cursor ||
               div_.style_.occlude || div_.keys_.focus || scrolls() || div_.tooltip_ || div_.drag_;
    }

    void paint_tooltip(Window& window, App& app) {
        if (!div_.id_) detail::fatal("an element with a tooltip needs an id", "");
        const bool hovered = window.is_hovered(*hitbox_);
        const Instant now = app.now();
        std::optional<AnyView> shown =
            window.with_element_state<TooltipRest>("tooltip", [&](std::optional<TooltipRest> previous, Window& w) {
                TooltipRest rest = hovered ? previous.value_or(TooltipRest{}) : TooltipRest{};
                if (hovered && !rest.since) {
                    rest.since = now;
                    w.refresh_after(w.tooltip_delay());
                }
                if (hovered && !rest.dismissed && !rest.view && now - *rest.since >= w.tooltip_delay()) {
                    rest.view = div_.tooltip_(w, app);
                }
                std::optional<AnyView> out = rest.dismissed ? std::nullopt : rest.view;
                return std::pair{out, std::move(rest)};
            });
        GlobalElementId state = window.element_id_path();
        state.push_back(ElementId("tooltip"));
        // Moving before it shows starts the rest again; a press takes it away.
        auto touch = [state](Window& w, App& a, bool press) {
            w.with_element_state<TooltipRest>(state, [&](std::optional<TooltipRest> previous, Window&) {
                TooltipRest rest = previous.value_or(TooltipRest{});
                if (press) {
                    rest.dismissed = true;
                    rest.view.reset();
                } else if (!rest.view && !rest.dismissed) {
                    rest.since = a.now();
                    w.refresh_after(w.tooltip_delay());
                }
                return std::pair{0, std::move(rest)};
            });
            w.refresh();
        };
        window.on_mouse_event<MouseMoveEvent>([touch, hitbox = *hitbox_](const MouseMoveEvent&, Phase phase, Window& w, App& a) {
            if (phase == Phase::Capture && w.is_hovered(hitbox)) touch(w, a, false);
        });
        window.on_mouse_event<MouseDownEvent>([touch, hitbox = *hitbox_](const MouseDownEvent&, Phase phase, Window& w, App& a) {
            if (phase == Phase::Capture && w.is_hovered(hitbox)) touch(w, a, true);
        });
        if (!shown) return;
        window.defer_paint(kTooltipPriority, [view = *shown, at = window.mouse_position()](Window& w, App& a) {
            w.paint_overlay_view(view, at + kTooltipOffset, a);
        });
    }

    bool scrolls() const {
        return div_.style_.overflow_x == Overflow::Scroll || div_.style_.overflow_y == Overflow::Scroll;
    }

    // The content's extent from the children's laid-out boxes, and the offset clamped to it.
    void update_scroll(Window& window, Bounds b) {
        if (!div_.scroll_) {
            div_.scroll_ = div_.id_ ? window.with_element_state<ScrollHandle>(
                                          "scroll",
                                          [](std::optional<ScrollHandle> previous, Window&) {
                                              ScrollHandle h = previous.value_or(ScrollHandle());
                                              return std::pair{h, h};
                                          })
                                    : ScrollHandle();
        }
        Size content = b.size;
        for (LayoutId child : child_ids_) {
            const Bounds c = window.layout_bounds(child);
            content.width = std::max(content.width, c.right() - b.left() + div_.style_.padding.right);
            content.height = std::max(content.height, c.bottom() - b.top() + div_.style_.padding.bottom);
        }
        div_.scroll_->update(content, b.size);
        const Point offset = div_.scroll_->offset();
        scroll_offset_ = {div_.style_.overflow_x == Overflow::Scroll ? offset.x : 0.f,
                          div_.style_.overflow_y == Overflow::Scroll ? offset.y : 0.f};
    }

    bool needs_id() const { return !div_.mouse_.click.empty() || !div_.mouse_.hover.empty() || div_.interaction_.active; }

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

    // The base style refined by hover, group hover and active, as they stand now.
    Style interactive_style(Window& window) const {
        const InteractionStyles& i = div_.interaction_;
        Style s = div_.style_;
        if (i.hover && hitbox_ && window.is_hovered(*hitbox_)) s = i.hover(std::move(s));
        if (i.group_hover && i.group_hover_name) {
            auto group = window.group_hitbox(*i.group_hover_name);
            if (group && window.is_hovered(*group)) s = i.group_hover(std::move(s));
        }
        if (i.active && div_.id_ && window.is_active(window.element_id_path())) s = i.active(std::move(s));
        if (i.drag_over && hitbox_ && window.dragged_type() == i.drag_over_type && window.is_hovered(*hitbox_)) {
            s = i.drag_over(std::move(s));
        }
        const auto& focus = div_.keys_.focus;
        if (i.focus_visible && focus && window.is_focused(*focus) && window.focus_visible()) {
            s = i.focus_visible(std::move(s));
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
        const GlobalElementId path = window.element_id_path();
        MouseHandlers& m = div_.mouse_;
        register_pointer(window, hitbox, m.down);
        register_pointer(window, hitbox, m.up);
        register_pointer(window, hitbox, m.move);
        if (!m.hover.empty()) register_hover(window, hitbox);
        if (div_.drag_) {
            window.on_mouse_event<MouseDownEvent>(
                [hitbox, source = *div_.drag_](const MouseDownEvent& e, Phase phase, Window& w, App&) {
                    if (phase != Phase::Bubble || e.button != MouseButton::left() || !w.is_hovered(hitbox)) return;
                    w.arm_drag(e.position, source.type, source.value, source.preview);
                });
        }
        for (auto& d : m.drop) {
            window.next_drop_listener(d.type, [hitbox, f = &d.cb](const void* payload, Phase phase, Window& w, App& app) {
                if (phase != Phase::Bubble || !w.is_hovered(hitbox)) return;
                (*f)(payload, w, app);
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
                    const Point next{x ? std::clamp(old.x - d.x, 0.f, max.x) : old.x,
                                     y ? std::clamp(old.y - d.y, 0.f, max.y) : old.y};
                    if (next == old) return;  // no room left here: an outer container may scroll
                    handle.set_offset(next);
                    w.refresh();
                    w.stop_propagation();
                });
        }
        const bool tracks_press = !m.click.empty() || div_.interaction_.active;
        if (tracks_press) {
            window.on_mouse_event<MouseDownEvent>(
                [hitbox, path, clicks = !m.click.empty(), active = bool(div_.interaction_.active)](
                    const MouseDownEvent& e, Phase phase, Window& w, App&) {
                    if (phase != Phase::Bubble || e.button != MouseButton::left() || !w.is_hovered(hitbox)) return;
                    if (clicks) w.set_pending_click(path, e);
                    if (active) w.set_active(path);
                });
        }
        if (!m.click.empty()) {
            // The release is checked in the capture phase, so that a listener stopping it in
            // the bubble phase does not swallow the click.
            window.on_mouse_event<MouseUpEvent>(
                [hitbox, path, clicks = &m.click](const MouseUpEvent& e, Phase phase, Window& w, App& app) {
                    if (phase != Phase::Capture || e.button != MouseButton::left() || !w.is_hovered(hitbox)) return;
                    auto down = w.pending_click(path);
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
        auto was = window.with_element_state<std::shared_ptr<bool>>(
            "hover", [](std::optional<std::shared_ptr<bool>> previous, Window&) {
                auto cell = previous.value_or(std::make_shared<bool>(false));
                return std::pair{cell, cell};
            });
        window.on_mouse_event<MouseMoveEvent>(
            [hitbox, was, listeners = &div_.mouse_.hover](const MouseMoveEvent&, Phase phase, Window& w, App& app) {
                const bool now = w.is_hovered(hitbox);
                if (phase != Phase::Capture || now == *was) return;
                *was = now;
                for (auto& f : *listeners) f(now, w, app);
            });
    }

    // Enter or Space on the focused element clicks it, after its own key listeners and unless
    // one of them or an ancestor's capture listener stopped the key.
    void register_keyboard_click(Window& window, FocusHandle focus) {
        const Bounds b = window.layout_bounds(id_);
        const Point center{b.left() + b.size.width / 2, b.top() + b.size.height / 2};
        window.on_key_event<KeyDownEvent>(
            [focus, center, clicks = &div_.mouse_.click](const KeyDownEvent& e, Phase phase, Window& w, App& app) {
                const Keystroke& k = e.keystroke;
                if (phase != Phase::Bubble || !w.is_focused(focus) || k.modifiers != Modifiers{}) return;
                if (k.key != "enter" && k.key != "space") return;
                const ClickEvent click{MouseDownEvent{MouseButton::left(), center, {}, 1},
                                       MouseUpEvent{MouseButton::left(), center, {}, 1}, ClickEvent::Origin::Keyboard};
                for (auto& f : *clicks) f(click, w, app);
                w.stop_propagation();
            });
    }

    void register_key_listeners(Window& window) {
        KeyHandlers& k = div_.keys_;
        window.push_dispatch_node(k.context, k.focus);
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
        if (k.focus && !div_.mouse_.click.empty()) register_keyboard_click(window, *k.focus);
        if (k.focus && hitbox_) {
            window.on_mouse_event<MouseDownEvent>(
                [hitbox = *hitbox_, focus = *k.focus](const MouseDownEvent& e, Phase phase, Window& w, App&) {
                    if (phase != Phase::Bubble || e.button != MouseButton::left() || !w.is_hovered(hitbox)) return;
                    if (w.default_prevented()) return;
                    w.focus(focus);
                    w.prevent_default();  // the enclosing focusable elements leave it
                });
        }
    }

    Div div_;
    LayoutId id_ = 0;
    std::vector<LayoutId> child_ids_;
    std::optional<HitboxId> hitbox_;
    Point scroll_offset_;
};

class ImgElement final : public Element {
public:
    explicit ImgElement(Img img) : img_(std::move(img)) {}

    LayoutId request_layout(Window& window, App&) override {
        Size natural;
        if (img_.image_) natural = {float(img_.image_->width()), float(img_.image_->height())};
        id_ = window.layout_engine().add_leaf(
            img_.style_, [natural](KnownSize known, AvailableSpace, AvailableSpace) -> Size {
                return {known.width.value_or(natural.width), known.height.value_or(natural.height)};
            });
        return id_;
    }
    void prepaint(Window& window, App&) override {
        window.begin_dump("img", window.layout_bounds(id_), &img_.style_);
        window.end_dump();
    }
    void paint(Window& window, App&) override {
        if (!img_.image_ || img_.style_.visibility == Visibility::Hidden) return;
        const Bounds b = window.layout_bounds(id_);
        Size natural{float(img_.image_->width()), float(img_.image_->height())};
        window.push_opacity(img_.style_.opacity);
        window.paint_image(fit_image(b, natural, img_.fit_), b, img_.style_.radii, img_.image_,
                           img_.grayscale_);
        window.pop_opacity();
    }

private:
    Img img_;
    LayoutId id_ = 0;
};

class SvgElement final : public Element {
public:
    explicit SvgElement(Svg svg) : svg_(std::move(svg)) {}

    LayoutId request_layout(Window& window, App&) override {
        color_ = svg_.color_.value_or(window.text_style().color);
        id_ = window.layout_engine().add_node(svg_.style_, {});
        return id_;
    }
    void prepaint(Window& window, App&) override {
        window.begin_dump("svg", window.layout_bounds(id_), &svg_.style_);
        window.dump_text(svg_.path_);
        window.end_dump();
    }
    void paint(Window& window, App& app) override {
        if (svg_.style_.visibility == Visibility::Hidden) return;
        const Bounds b = window.layout_bounds(id_);
        const float scale = window.scale_factor();
        const auto w = static_cast<std::uint32_t>(std::lround(b.size.width * scale));
        const auto h = static_cast<std::uint32_t>(std::lround(b.size.height * scale));
        if (w == 0 || h == 0) return;
        auto raster = window.svg_raster(app, svg_.path_, w, h);
        if (!raster) return;
        window.push_opacity(svg_.style_.opacity);
        if (svg_.full_color_) {
            window.paint_image(b, std::nullopt, {}, raster);
        } else {
            window.paint_sprite(MonoSprite{b, color_, raster});
        }
        window.pop_opacity();
    }

private:
    Svg svg_;
    Hsla color_;
    LayoutId id_ = 0;
};

class DeferredElement final : public Element {
public:
    explicit DeferredElement(Deferred deferred) : deferred_(std::move(deferred)) {}
    LayoutId request_layout(Window& window, App& app) override {
        return deferred_.child_.request_layout(window, app);
    }
    void prepaint(Window& window, App& app) override {
        window.push_deferred_layer(deferred_.priority_);
        deferred_.child_.prepaint(window, app);
        window.pop_deferred_layer();
    }
    void paint(Window& window, App&) override {
        window.defer_paint(deferred_.priority_, [this](Window& w, App& a) { deferred_.child_.paint(w, a); });
    }

private:
    Deferred deferred_;
};

class AnchoredElement final : public Element {
public:
    explicit AnchoredElement(Anchored anchored) : anchored_(std::move(anchored)) {
        style_.position = Position::Absolute;
        style_.display = Display::Block;
    }
    LayoutId request_layout(Window& window, App& app) override {
        std::vector<LayoutId> children;
        for (AnyElement& child : anchored_.children_) children.push_back(child.request_layout(window, app));
        id_ = window.layout_engine().add_node(style_, std::move(children));
        return id_;
    }
    void prepaint(Window& window, App& app) override {
        const Bounds laid = window.layout_bounds(id_);
        const Point target = place_anchored(anchored_.position_.value_or(laid.origin), laid.size,
                                            anchored_.anchor_, anchored_.fit_, window.viewport_size());
        offset_ = target - laid.origin;
        window.push_offset(offset_);
        for (AnyElement& child : anchored_.children_) child.prepaint(window, app);
        window.pop_offset();
    }
    void paint(Window& window, App& app) override {
        window.push_offset(offset_);
        for (AnyElement& child : anchored_.children_) child.paint(window, app);
        window.pop_offset();
    }

private:
    Anchored anchored_;
    Style style_;
    LayoutId id_ = 0;
    Point offset_;
};

AnyElement Anchored::into_element() && {
    return AnyElement(std::make_unique<AnchoredElement>(std::move(*this)));
}

Point place_anchored(Point p, Size size, Corner corner, AnchoredFit fit, Size window) {
    bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    auto x_for = [&](bool r) { return r ? p.x - size.width : p.x; };
    auto y_for = [&](bool b) { return b ? p.y - size.height : p.y; };
    Point at{x_for(right), y_for(bottom)};
    if (fit == AnchoredFit::SwitchAnchor) {
        if (at.x + size.width > window.width || at.x < 0) {
            Point flipped{x_for(!right), at.y};
            if (flipped.x >= 0 && flipped.x + size.width <= window.width) at.x = flipped.x;
        }
        if (at.y + size.height > window.height || at.y < 0) {
            float flipped = y_for(!bottom);
            if (flipped >= 0 && flipped + size.height <= window.height) at.y = flipped;
        }
        return at;
    }
    at.x = std::max(0.f, std::min(at.x, window.width - size.width));
    at.y = std::max(0.f, std::min(at.y, window.height - size.height));
    return at;
}

AnyElement Deferred::into_element() && {
    return AnyElement(std::make_unique<DeferredElement>(std::move(*this)));
}

AnyElement::AnyElement(std::string text) : element_(std::make_unique<TextElement>(std::move(text))) {}

AnyElement AnyView::into_element() && { return AnyElement(std::make_unique<ViewElement>(std::move(*this))); }

AnyElement Div::into_element() && { return AnyElement(std::make_unique<DivElement>(std::move(*this))); }

AnyElement Img::into_element() && { return AnyElement(std::make_unique<ImgElement>(std::move(*this))); }

AnyElement Svg::into_element() && { return AnyElement(std::make_unique<SvgElement>(std::move(*this))); }

Bounds fit_image(Bounds box, Size image, ObjectFit fit) {
    if (fit == ObjectFit::Fill || image.width <= 0 || image.height <= 0) return box;
    const float sx = box.size.width / image.width, sy = box.size.height / image.height;
    const float s = fit == ObjectFit::Cover ? std::max(sx, sy) : std::min(sx, sy);
    const Size size{image.width * s, image.height * s};
    return {{box.left() + (box.size.width - size.width) / 2, box.top() + (box.size.height - size.height) / 2},
            size};
}

namespace detail {

void canvas_request_layout(const Style& style, Window& window, LayoutId& id) {
    id = window.layout_engine().add_node(style, {});
}

Bounds canvas_bounds(LayoutId id, Window& window) { return window.layout_bounds(id); }

void canvas_dump(Bounds bounds, const Style& style, Window& window) {
    window.begin_dump("canvas", bounds, &style);
    window.end_dump();
}

}  // namespace detail

}  // namespace platform::ui
