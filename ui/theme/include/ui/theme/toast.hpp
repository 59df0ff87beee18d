#pragma once
// The application's one notice: a newer toast replaces the shown one at once, an ordinary toast
// goes 8 s after it was shown, an error toast stays until dismissed or replaced. The editor
// window draws it as an overlay.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/focus.hpp"
#include "platform/ui/window.hpp"

namespace ui {

struct ToastAction {
    std::string label;
    std::function<void(platform::ui::Window&, platform::ui::App&)> handler;
};

struct Toast {
    std::string message;  // shown as given: the caller localises it
    std::optional<ToastAction> action;
    bool error = false;
};

// The application global behind the toast, created empty on first use.
struct ToastHost {
    std::uint64_t next_id = 0;  // raised by every show_toast: the first toast is number 1
    std::optional<Toast> current;
};

inline constexpr std::chrono::seconds toast_duration{8};

// Replaces the current toast and draws every window again; an ordinary toast is dismissed
// toast_duration later unless another was shown meanwhile.
void show_toast(Toast toast, platform::ui::App& app);

// Removes the current toast and draws every window again; nothing when none is shown.
void dismiss_toast(platform::ui::App& app);

// The overlay of the current toast, at the bottom of its parent; none when none is shown.
std::optional<platform::ui::AnyElement> render_toast(platform::ui::Window& window,
                                                     platform::ui::App& app);

// A focus handle kept in the window's element state under id, made on first use.
platform::ui::FocusHandle keyed_focus_handle(const platform::ui::ElementId& id,
                                             platform::ui::Window& window, platform::ui::App& app);

}  // namespace ui
