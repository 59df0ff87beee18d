#pragma once
// div(): the box element. It takes the style setters of Styled, an id, children, pointer
// listeners and the interaction styles (hover, active, focus-visible, group hover), which
// refine its style when it paints. A div with listeners, interaction styles, a cursor or
// occlusion takes part in hit testing; its listeners run in the bubble phase while it is
// hovered. Clicks and the active style key their state by the element id, so they need one.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/events.hpp"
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
};

template <class E>
using Listener = Fn<void(const E&, Window&, App&)>;

struct MouseHandlers {
    std::vector<std::pair<MouseButton, Listener<MouseDownEvent>>> down;
    std::vector<std::pair<MouseButton, Listener<MouseUpEvent>>> up;
    std::vector<Listener<MouseMoveEvent>> move;
    std::vector<Listener<ClickEvent>> click;

    bool empty() const { return down.empty() && up.empty() && move.empty() && click.empty(); }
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
        mouse_.down.emplace_back(button, std::move(f));
        return std::move(*this);
    }
    Div&& on_mouse_up(MouseButton button, Listener<MouseUpEvent> f) && {
        mouse_.up.emplace_back(button, std::move(f));
        return std::move(*this);
    }
    Div&& on_mouse_move(Listener<MouseMoveEvent> f) && {
        mouse_.move.push_back(std::move(f));
        return std::move(*this);
    }
    // A left press and release on this element.
    Div&& on_click(Listener<ClickEvent> f) && {
        mouse_.click.push_back(std::move(f));
        return std::move(*this);
    }

    AnyElement into_element() &&;

private:
    friend class Styled<Div>;
    friend class DivElement;
    Style style_;
    std::optional<ElementId> id_;
    std::vector<AnyElement> children_;
    InteractionStyles interaction_;
    MouseHandlers mouse_;
};

inline Div div() { return Div(); }

}  // namespace platform::ui
