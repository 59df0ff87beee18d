#pragma once
// div(): the box element. It takes the style setters of Styled, an id, children, pointer
// listeners and the interaction styles (hover, active, focus-visible, group hover), which
// refine its style when it paints. A div with listeners, interaction styles, a cursor or
// occlusion takes part in hit testing; its listeners run in the bubble phase while it is
// hovered, or in the capture phase for the capture_ forms. Clicks, hover changes and the active
// style key their state by the element id, so they need one.
// A div with a key context, a tracked focus handle, key listeners or action listeners is a
// node of the window's dispatch tree; a left press on a div that tracks focus focuses it
// unless an element in front claimed the press (prevent_default).

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/accessibility.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/action.hpp"
#include "platform/ui/events.hpp"
#include "platform/ui/focus.hpp"
#include "platform/ui/key_context.hpp"
#include "platform/ui/scroll.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/style.hpp"

namespace platform::ui {

// A refinement of a style: takes the base and returns it changed.
using StyleRefiner = Fn<Style(Style)>;

struct InteractionStyles {
    StyleRefiner hover;
    StyleRefiner active;
    StyleRefiner focus_visible;
    std::optional<std::string> group;  // this element's group name
    std::optional<std::string> group_hover_name;
    StyleRefiner group_hover;
    std::optional<TypeId> drag_over_type;
    StyleRefiner drag_over;
};

template <class E>
using Listener = Fn<void(const E&, Window&, App&)>;

// A pointer listener of an element: it runs in its phase while the element is hovered.
template <class E>
struct MouseListener {
    Phase phase = Phase::Bubble;
    std::optional<MouseButton> button;  // none for moves
    Listener<E> f;
};

struct MouseHandlers {
    std::vector<MouseListener<MouseDownEvent>> down;
    std::vector<MouseListener<MouseUpEvent>> up;
    std::vector<MouseListener<MouseMoveEvent>> move;
    std::vector<Listener<ClickEvent>> click;
    std::vector<Listener<ScrollWheelEvent>> wheel;
    std::vector<Listener<bool>> hover;
    struct Drop {
        TypeId type;
        std::string name;
        Fn<void(const void*, Window&, App&)> cb;
    };
    std::vector<Drop> drop;

    bool empty() const {
        return down.empty() && up.empty() && move.empty() && click.empty() && wheel.empty() && hover.empty() &&
               drop.empty();
    }
};

struct KeyHandlers {
    struct ActionHandler {
        TypeId type;
        std::string_view name;
        Phase phase;
        Fn<void(const Action&, Window&, App&)> cb;
    };
    KeyContext context;
    std::optional<FocusHandle> focus;
    std::vector<std::pair<Phase, Listener<KeyDownEvent>>> key_down;
    std::vector<std::pair<Phase, Listener<KeyUpEvent>>> key_up;
    std::vector<ActionHandler> actions;
    bool focus_scope = false;

    bool empty() const {
        return context.empty() && !focus && key_down.empty() && key_up.empty() && actions.empty() && !focus_scope;
    }
};

class Div : public Styled<Div> {
public:
    Div() = default;
    Div(Div&&) noexcept = default;
    // Safe for `d = std::move(d).child(...)`, where the setter hands back d itself.
    Div& operator=(Div&& other) noexcept {
        if (this != &other) {
            style_ = std::move(other.style_);
            id_ = std::move(other.id_);
            children_ = std::move(other.children_);
            interaction_ = std::move(other.interaction_);
            mouse_ = std::move(other.mouse_);
            keys_ = std::move(other.keys_);
            scroll_ = std::move(other.scroll_);
            tooltip_ = std::move(other.tooltip_);
            drag_ = std::move(other.drag_);
            accessibility_ = std::move(other.accessibility_);
        }
        return *this;
    }

    Div&& id(ElementId id) && {
        id_ = std::move(id);
        return std::move(*this);
    }
    Div&& child(AnyElement element) && {
        children_.push_back(std::move(element));
        return std::move(*this);
    }
    Div&& children(std::vector<AnyElement> elements) && {
        for (AnyElement& e : elements) children_.push_back(std::move(e));
        return std::move(*this);
    }
    Div&& hover(StyleRefiner f) && {
        interaction_.hover = std::move(f);
        return std::move(*this);
    }
    Div&& active(StyleRefiner f) && {
        interaction_.active = std::move(f);
        return std::move(*this);
    }
    Div&& focus_visible(StyleRefiner f) && {
        interaction_.focus_visible = std::move(f);
        return std::move(*this);
    }
    Div&& group(std::string name) && {
        interaction_.group = std::move(name);
        return std::move(*this);
    }
    Div&& group_hover(std::string name, StyleRefiner f) && {
        interaction_.group_hover_name = std::move(name);
        interaction_.group_hover = std::move(f);
        return std::move(*this);
    }

    Div&& on_mouse_down(MouseButton button, Listener<MouseDownEvent> f) && {
        mouse_.down.push_back({Phase::Bubble, button, std::move(f)});
        return std::move(*this);
    }
    Div&& capture_mouse_down(MouseButton button, Listener<MouseDownEvent> f) && {
        mouse_.down.push_back({Phase::Capture, button, std::move(f)});
        return std::move(*this);
    }
    Div&& on_mouse_up(MouseButton button, Listener<MouseUpEvent> f) && {
        mouse_.up.push_back({Phase::Bubble, button, std::move(f)});
        return std::move(*this);
    }
    Div&& capture_mouse_up(MouseButton button, Listener<MouseUpEvent> f) && {
        mouse_.up.push_back({Phase::Capture, button, std::move(f)});
        return std::move(*this);
    }
    Div&& on_mouse_move(Listener<MouseMoveEvent> f) && {
        mouse_.move.push_back({Phase::Bubble, std::nullopt, std::move(f)});
        return std::move(*this);
    }
    Div&& capture_mouse_move(Listener<MouseMoveEvent> f) && {
        mouse_.move.push_back({Phase::Capture, std::nullopt, std::move(f)});
        return std::move(*this);
    }
    // f(hovered, window, app) when a pointer move takes the pointer onto or off this element
    // (as hit testing counts hovering). Needs an element id.
    Div&& on_hover(Listener<bool> f) && {
        mouse_.hover.push_back(std::move(f));
        return std::move(*this);
    }
    // A left press and release on this element; on an element that tracks focus, also Enter
    // or Space while it has focus (a keyboard click, which ends the key's dispatch). Mouse
    // clicks run in the bubble phase of the release: the front element first, and none
    // behind once a listener stops propagation.
    Div&& on_click(Listener<ClickEvent> f) && {
        mouse_.click.push_back(std::move(f));
        return std::move(*this);
    }

    // Raw wheel deltas while hovered, before the scroll containers under this element; they
    // scroll only when the listener does not stop propagation.
    Div&& on_scroll_wheel(Listener<ScrollWheelEvent> f) && {
        mouse_.wheel.push_back(std::move(f));
        return std::move(*this);
    }
    // The handle of a scroll container; without one, a container with an id keeps its
    // offset under that id.
    Div&& track_scroll(ScrollHandle handle) && {
        scroll_ = std::move(handle);
        return std::move(*this);
    }
    // A drop of a T (ExternalPaths for files) while hovered; the deepest target takes it.
    template <class T>
    Div&& on_drop(std::type_identity_t<Listener<T>> f) && {
        std::string name(type_name<T>());
        if (auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
        mouse_.drop.push_back({type_id<T>(), std::move(name), [f = std::move(f)](const void* v, Window& w, App& app) {
                                   f(*static_cast<const T*>(v), w, app);
                               }});
        return std::move(*this);
    }
    // Makes this element the source of an in-app drag of value; preview(value, window, app)
    // builds the view drawn at the pointer while it lasts.
    template <class T>
    Div&& on_drag(T value, Fn<AnyView(const T&, Window&, App&)> preview) && {
        auto shared = std::make_shared<const T>(std::move(value));
        drag_ = DragSource{type_id<T>(), shared,
                           std::make_shared<const Fn<AnyView(Window&, App&)>>(
                               [shared, preview = std::move(preview)](Window& w, App& app) { return preview(*shared, w, app); })};
        return std::move(*this);
    }
    // The style while a drag of a T is over this element.
    template <class T>
    Div&& drag_over(StyleRefiner f) && {
        interaction_.drag_over_type = type_id<T>();
        interaction_.drag_over = std::move(f);
        return std::move(*this);
    }
    // A view shown near the pointer once it has rested on this element for the window's
    // tooltip delay; gone when the pointer leaves or presses. Needs an element id.
    Div&& tooltip(Fn<AnyView(Window&, App&)> builder) && {
        tooltip_ = std::move(builder);
        return std::move(*this);
    }
    Div&& key_context(std::string_view identifier) && {
        keys_.context.add(identifier);
        return std::move(*this);
    }
    Div&& track_focus(FocusHandle handle) && {
        keys_.focus = handle;
        return std::move(*this);
    }
    // A modal layer's focus scope (Window::push_dispatch_node).
    Div&& focus_scope() && {
        keys_.focus_scope = true;
        return std::move(*this);
    }
    Div&& on_key_down(Listener<KeyDownEvent> f) && {
        keys_.key_down.emplace_back(Phase::Bubble, std::move(f));
        return std::move(*this);
    }
    Div&& capture_key_down(Listener<KeyDownEvent> f) && {
        keys_.key_down.emplace_back(Phase::Capture, std::move(f));
        return std::move(*this);
    }
    Div&& on_key_up(Listener<KeyUpEvent> f) && {
        keys_.key_up.emplace_back(Phase::Bubble, std::move(f));
        return std::move(*this);
    }
    template <class A>
    Div&& on_action(std::type_identity_t<Listener<A>> f) && {
        return std::move(*this).template action_handler<A>(Phase::Bubble, std::move(f));
    }
    template <class A>
    Div&& capture_action(std::type_identity_t<Listener<A>> f) && {
        return std::move(*this).template action_handler<A>(Phase::Capture, std::move(f));
    }

    // Accessibility: a role makes the element a node of the frame's accessibility tree; the
    // other properties describe that node.
    Div&& role(Role role) && {
        a11y().role = role;
        return std::move(*this);
    }
    Div&& accessible_label(std::string label) && {
        a11y().label = std::move(label);
        return std::move(*this);
    }
    Div&& accessible_description(std::string description) && {
        a11y().description = std::move(description);
        return std::move(*this);
    }
    Div&& expanded(bool on) && {
        a11y().expanded = on;
        return std::move(*this);
    }
    Div&& selected(bool on) && {
        a11y().selected = on;
        return std::move(*this);
    }
    Div&& checked(bool on) && {
        a11y().checked = on;
        return std::move(*this);
    }
    // Tells assistive technology that the control cannot be used now.
    Div&& accessible_disabled(bool on = true) && {
        a11y().disabled = on;
        return std::move(*this);
    }
    Div&& value_text(std::string text) && {
        a11y().value_text = std::move(text);
        return std::move(*this);
    }
    Div&& numeric_value(double value) && {
        a11y().value = value;
        return std::move(*this);
    }
    const std::optional<AccessibilityProps>& accessibility() const { return accessibility_; }

    AnyElement into_element() &&;

private:
    AccessibilityProps& a11y() {
        if (!accessibility_) accessibility_.emplace();
        return *accessibility_;
    }

    template <class A>
    Div&& action_handler(Phase phase, Listener<A> f) && {
        keys_.actions.push_back({type_id<A>(), A::action_name, phase,
                                 [f = std::move(f)](const Action& a, Window& w, App& app) {
                                     f(static_cast<const A&>(a), w, app);
                                 }});
        return std::move(*this);
    }

    friend class Styled<Div>;
    friend class DivElement;
    Style style_;
    std::optional<ElementId> id_;
    std::vector<AnyElement> children_;
    InteractionStyles interaction_;
    MouseHandlers mouse_;
    KeyHandlers keys_;
    std::optional<ScrollHandle> scroll_;
    Fn<AnyView(Window&, App&)> tooltip_;
    struct DragSource {
        TypeId type;
        std::shared_ptr<const void> value;
        std::shared_ptr<const Fn<AnyView(Window&, App&)>> preview;
    };
    std::optional<DragSource> drag_;
    std::optional<AccessibilityProps> accessibility_;
};

inline Div div() { return Div(); }

}  // namespace platform::ui
