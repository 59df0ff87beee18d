#pragma once
// The closures that carry input to the editor. An action listener runs an action's handler on
// the editor; an element listener runs a control's own callback, then a body on the editor (or
// on another entity, such as a sheet); a dispatch button only hands an action to the window.
// They hold weak handles, so a closure kept after its editor is gone does nothing. Main thread.

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/ui/app.hpp"
#include "platform/ui/div.hpp"
#include "platform/ui/window.hpp"
#include "vantor_app/editor/state/editor.hpp"
#include "vantor_app/editor/state/editor_cx.hpp"

namespace vantor_app::editor {

namespace detail {

template <class T>
inline constexpr bool is_fn = false;
template <class Sig>
inline constexpr bool is_fn<platform::ui::Fn<Sig>> = true;

// Calls a control's own callback: none (nullptr), an `Fn` or a shared `Fn` that may be empty,
// or any other callable.
template <class Own, class... Args>
void call_own(const Own& own, Args&&... args) {
    if constexpr (std::is_null_pointer_v<Own>) {
        return;
    } else if constexpr (requires {
                             own.get();
                             *own;
                         }) {
        if (own && *own) (*own)(std::forward<Args>(args)...);
    } else if constexpr (is_fn<Own>) {
        if (own) own(std::forward<Args>(args)...);
    } else {
        own(std::forward<Args>(args)...);
    }
}

}  // namespace detail

// Runs handler(EditorCx&) on the editor in the window that received the action; nothing once
// the editor is gone. For Div::on_action<A>, which listens in the bubble phase only.
template <class A, class Handler>
platform::ui::Listener<A> editor_action(platform::ui::WeakEntity<Editor> editor, Handler handler) {
    return [editor = std::move(editor), handler = std::move(handler)](
               const A&, platform::ui::Window& window, platform::ui::App& app) {
        (void)editor.update(app, [&](Editor& record, platform::ui::Context<Editor>& cx) {
            EditorCx ecx(record, window, cx);
            handler(ecx);
        });
    };
}

// A control's listener for events of the types `Event...` (none for a plain click handler,
// `double` for a slider, `ClickEvent` for an element click): runs `own` with the event first,
// then body(T&, Window&, Context<T>&, captured..., event...) in an update of the entity;
// nothing more once the entity is gone. `own` may be nullptr.
template <class... Event, class T, class Own, class Body, class... Captured>
auto entity_listener(platform::ui::WeakEntity<T> entity, Own own, Body body, Captured... captured) {
    return [entity = std::move(entity), own = std::move(own), body = std::move(body),
            ... captured = std::move(captured)](const Event&... event, platform::ui::Window& window,
                                                platform::ui::App& app) {
        detail::call_own(own, event..., window, app);
        (void)entity.update(app, [&](T& record, platform::ui::Context<T>& cx) {
            body(record, window, cx, captured..., event...);
        });
    };
}

// The same on the editor: body(EditorCx&, captured..., event...).
template <class... Event, class Own, class Body, class... Captured>
auto editor_listener(platform::ui::WeakEntity<Editor> editor, Own own, Body body,
                     Captured... captured) {
    return entity_listener<Event...>(
        std::move(editor), std::move(own),
        [body = std::move(body)](Editor& record, platform::ui::Window& window,
                                 platform::ui::Context<Editor>& cx, const auto&... args) {
            EditorCx ecx(record, window, cx);
            body(ecx, args...);
        },
        std::move(captured)...);
}

// A button or menu entry that dispatches A, then each of `Then` (a menu entry passes the
// menu's close action), to the window's focused path, as a key would. Callable as a click
// handler (window, app) and as an element listener (event, window, app).
template <class A, class... Then>
struct DispatchButton {
    void operator()(platform::ui::Window& window, platform::ui::App&) const {
        window.dispatch_action(A{});
        (window.dispatch_action(Then{}), ...);
    }
    template <class Event>
    void operator()(const Event&, platform::ui::Window& window, platform::ui::App& app) const {
        (*this)(window, app);
    }
};

template <class A, class... Then>
DispatchButton<A, Then...> dispatch_button() {
    return {};
}

}  // namespace vantor_app::editor
