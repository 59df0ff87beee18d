#pragma once
// canvas(prepaint, paint): an element that draws itself. prepaint(Bounds, Window&, App&) runs
// once layout is final, with the element's bounds in window coordinates, and returns the
// state that paint(Bounds, State&, Window&, App&) receives. Prepaint may write state cells
// and ask the window to refresh.

#include <optional>
#include <type_traits>
#include <utility>

#include "platform/ui/element.hpp"
#include "platform/ui/style.hpp"

namespace platform::ui {

class Window;

namespace detail {
void canvas_request_layout(const Style& style, Window& window, LayoutId& id);
Bounds canvas_bounds(LayoutId id, Window& window);
void canvas_dump(Bounds bounds, const Style& style, Window& window);
}  // namespace detail

template <class Prepaint, class Paint>
class Canvas : public Styled<Canvas<Prepaint, Paint>> {
public:
    Canvas(Prepaint prepaint, Paint paint)
        : prepaint_(std::move(prepaint)), paint_(std::move(paint)) {}

    AnyElement into_element() && {
        return AnyElement(std::make_unique<CanvasElement>(std::move(*this)));
    }

private:
    friend class Styled<Canvas>;
    using State = std::invoke_result_t<Prepaint&, Bounds, Window&, App&>;
    using Stored = std::conditional_t<std::is_void_v<State>, bool, State>;

    class CanvasElement final : public Element {
    public:
        explicit CanvasElement(Canvas canvas) : canvas_(std::move(canvas)) {}
        LayoutId request_layout(Window& window, App&) override {
            detail::canvas_request_layout(canvas_.style_, window, id_);
            return id_;
        }
        void prepaint(Window& window, App& app) override {
            Bounds b = detail::canvas_bounds(id_, window);
            detail::canvas_dump(b, canvas_.style_, window);
            if constexpr (std::is_void_v<State>) {
                canvas_.prepaint_(b, window, app);
                state_ = true;
            } else {
                state_.emplace(canvas_.prepaint_(b, window, app));
            }
        }
        void paint(Window& window, App& app) override {
            if (!state_) return;
            Bounds b = detail::canvas_bounds(id_, window);
            if constexpr (std::is_invocable_v<Paint&, Bounds, Stored&, Window&, App&>) {
                canvas_.paint_(b, *state_, window, app);
            }
        }

    private:
        Canvas canvas_;
        LayoutId id_ = 0;
        std::optional<Stored> state_;
    };

    Style style_;
    Prepaint prepaint_;
    Paint paint_;
};

// A canvas that paints nothing: canvas(prepaint, nullptr) is a measuring probe.
template <class Prepaint, class Paint>
auto canvas(Prepaint prepaint, Paint paint) {
    return Canvas<Prepaint, Paint>(std::move(prepaint), std::move(paint));
}

}  // namespace platform::ui
