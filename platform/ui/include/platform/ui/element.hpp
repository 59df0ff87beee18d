#pragma once
// Elements: what a frame is built from. Each element requests its layout node, then, once
// layout is final, prepaints (bounds in window coordinates, state cells, measurements) and
// paints (primitives into the window's scene). AnyElement owns one element and is made
// implicitly from builders (div(), canvas(), img(), svg()), texts, views (Entity<V> whose V
// renders) and render-once component records.

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/entity.hpp"
#include "platform/ui/layout.hpp"

namespace platform::ui {

class App;
class Window;
class AnyElement;

class Element {
public:
    virtual ~Element() = default;
    virtual LayoutId request_layout(Window& window, App& app) = 0;
    virtual void prepaint(Window& window, App& app) = 0;
    virtual void paint(Window& window, App& app) = 0;
};

// A builder that turns into an element.
template <class T>
concept IntoElement = requires(T&& t) {
    { std::move(t).into_element() } -> std::same_as<AnyElement>;
};

// A record that renders once into an element when it is laid out.
template <class C>
concept RenderOnce = requires(C&& c, Window& w, App& a) { std::move(c).render(w, a); };

// An entity's type that renders itself as a view.
template <class V>
concept Render = requires(V& v, Window& w, Context<V>& cx) { v.render(w, cx); };

class AnyElement {
public:
    AnyElement() = default;
    explicit AnyElement(std::unique_ptr<Element> element) : element_(std::move(element)) {}
    // A text run in the inherited text style.
    AnyElement(std::string text);
    AnyElement(const char* text) : AnyElement(std::string(text)) {}
    template <class T>
        requires IntoElement<T>
    AnyElement(T&& builder) : AnyElement(std::move(builder).into_element()) {}
    template <class C>
        requires(RenderOnce<C> && !IntoElement<C> && !std::is_same_v<std::remove_cvref_t<C>, AnyElement>)
    AnyElement(C&& component);
    template <class V>
        requires Render<V>
    AnyElement(const Entity<V>& view);

    AnyElement(AnyElement&&) noexcept = default;
    AnyElement& operator=(AnyElement&&) noexcept = default;

    explicit operator bool() const { return element_ != nullptr; }
    AnyElement into_element() && { return std::move(*this); }

    LayoutId request_layout(Window& window, App& app) { return element_->request_layout(window, app); }
    void prepaint(Window& window, App& app) { element_->prepaint(window, app); }
    void paint(Window& window, App& app) { element_->paint(window, app); }

private:
    std::unique_ptr<Element> element_;
};

// A view: an entity that renders itself, used as an element. Rendering runs as an update of
// the entity; a view whose entity is not of the type it was made for is a fatal error.
class AnyView {
public:
    template <class V>
        requires Render<V>
    AnyView(const Entity<V>& view) : entity_(view), render_(&render_as<V>) {}
    // A view of an entity whose type V is given; checked when it renders.
    template <class V>
        requires Render<V>
    static AnyView of(AnyEntity entity) {
        AnyView view;
        view.entity_ = std::move(entity);
        view.render_ = &render_as<V>;
        return view;
    }

    const AnyEntity& entity() const { return entity_; }
    AnyElement render(Window& window, App& app) const { return render_(entity_, window, app); }
    AnyElement into_element() &&;

private:
    AnyView() = default;
    template <class V>
    static AnyElement render_as(const AnyEntity& entity, Window& window, App& app);

    AnyEntity entity_;
    AnyElement (*render_)(const AnyEntity&, Window&, App&) = nullptr;
};

namespace detail {

// A render-once component: the record is taken out once, when the element is laid out.
template <class C>
class ComponentElement final : public Element {
public:
    explicit ComponentElement(C record) : record_(std::move(record)) {}
    LayoutId request_layout(Window& window, App& app) override {
        if (record_) {
            rendered_ = AnyElement(std::move(*record_).render(window, app));
            record_.reset();
        }
        return rendered_.request_layout(window, app);
    }
    void prepaint(Window& window, App& app) override { rendered_.prepaint(window, app); }
    void paint(Window& window, App& app) override { rendered_.paint(window, app); }

private:
    std::optional<C> record_;
    AnyElement rendered_;
};

[[noreturn]] void fatal(std::string_view message, std::string_view subject);

}  // namespace detail

template <class C>
AnyElement into_element(C component) {
    return AnyElement(std::make_unique<detail::ComponentElement<C>>(std::move(component)));
}

template <class C>
    requires(RenderOnce<C> && !IntoElement<C> && !std::is_same_v<std::remove_cvref_t<C>, AnyElement>)
AnyElement::AnyElement(C&& component)
    : AnyElement(platform::ui::into_element(std::remove_cvref_t<C>(std::forward<C>(component)))) {}

template <class V>
    requires Render<V>
AnyElement::AnyElement(const Entity<V>& view) : AnyElement(AnyView(view).into_element()) {}

}  // namespace platform::ui
