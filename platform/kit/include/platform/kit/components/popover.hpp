#pragma once
// Popover(id): a trigger element and, while open, a content box drawn above the window (the
// popover layer), which blocks the mouse for what lies under it. A press of the trigger's
// mouse button (left by default, or right for context menus) on the trigger opens or closes
// it; Enter or Space while the focus lies in a left-button popover's trigger opens it; a press outside it, the trigger and what its content draws beyond the box (inside), or
// Escape, closes it, and so may code (dismiss_popover). The box opens below the trigger, above it when there is more room there,
// and is kept inside the window. While open it has the keyboard focus, which goes back to
// what had it when it closes.
//
// The open state is a PopoverState entity kept per id while the popover is rendered; the
// content builder runs inside its render, with its context, while it is open.

#include <memory>
#include <optional>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/events.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/focus.hpp"
#include "platform/ui/window.hpp"

namespace platform::kit {

class PopoverState;
using PopoverContent = ui::Fn<ui::AnyElement(ui::Window&, ui::Context<PopoverState>&)>;
// A key handler that returns whether it took the key.
using PopoverKeys = ui::Fn<bool(const ui::KeyDownEvent&, ui::Window&, ui::App&)>;
// Whether a window point lies on what the content draws beyond the popover's box.
using PopoverInside = ui::Fn<bool(ui::Point, ui::App&)>;

class PopoverState {
  public:
    bool is_open() const { return open_; }
    // What had the focus when the popover opened: the context of actions its content runs.
    std::optional<ui::FocusHandle> focus_before() const { return focus_before_; }
    ui::FocusHandle focus_handle() const { return focus_; }

    void open(ui::Window& window, ui::Context<PopoverState>& cx);
    // Closes it and gives the focus back.
    void dismiss(ui::Window& window, ui::Context<PopoverState>& cx);

    ui::AnyElement render(ui::Window& window, ui::Context<PopoverState>& cx);

    // What the element keeps between frames.
    struct Frame {
        ui::Bounds trigger;
        ui::Size box;
    };

  private:
    friend class Popover;
    friend ui::Entity<PopoverState> popover_state(const ui::ElementId& id, ui::Window& window,
                                                  ui::App& app);
    explicit PopoverState(ui::FocusHandle focus) : focus_(focus) {}
    bool open_ = false;
    ui::FocusHandle focus_;
    std::optional<ui::FocusHandle> focus_before_;
    PopoverContent content_;
    bool bare_ = false;
    std::shared_ptr<const PopoverKeys> on_key_down_;
    std::shared_ptr<const PopoverInside> inside_;
    std::shared_ptr<Frame> frame_ = std::make_shared<Frame>();
};

void dismiss_popover(const ui::WeakEntity<PopoverState>& popover, ui::Window& window, ui::App& app);

class Popover {
  public:
    explicit Popover(ui::ElementId id) : id_(std::move(id)) {}
    Popover(Popover&&) noexcept = default;
    // Safe for `p = std::move(p).bare()`, where the setter hands back p itself.
    Popover& operator=(Popover&& other) noexcept {
        if (this != &other) {
            id_ = std::move(other.id_);
            trigger_ = std::move(other.trigger_);
            content_ = std::move(other.content_);
            button_ = other.button_;
            bare_ = other.bare_;
            on_key_down_ = std::move(other.on_key_down_);
            inside_ = std::move(other.inside_);
        }
        return *this;
    }

    // The trigger, given whether the popover is open.
    Popover&& trigger(ui::Fn<ui::AnyElement(bool open)> builder) && {
        trigger_ = std::move(builder);
        return std::move(*this);
    }
    Popover&& content(PopoverContent builder) && {
        content_ = std::move(builder);
        return std::move(*this);
    }
    Popover&& mouse_button(ui::MouseButton button) && {
        button_ = button;
        return std::move(*this);
    }
    // Without the kit's panel (background, border, corners, padding, shadow): the content
    // draws its own.
    Popover&& bare() && {
        bare_ = true;
        return std::move(*this);
    }
    // Keys pressed while the popover is open, before its own Escape handling; a key the
    // handler takes goes no further.
    Popover&& on_key_down(PopoverKeys f) && {
        on_key_down_ = std::move(f);
        return std::move(*this);
    }
    // What the content draws beyond the box (a menu's open submenus): a press there does not
    // close the popover.
    Popover&& inside(PopoverInside test) && {
        inside_ = std::move(test);
        return std::move(*this);
    }

    ui::AnyElement render(ui::Window& window, ui::App& app) &&;

  private:
    ui::ElementId id_;
    ui::Fn<ui::AnyElement(bool open)> trigger_;
    PopoverContent content_;
    ui::MouseButton button_ = ui::MouseButton::left();
    bool bare_ = false;
    PopoverKeys on_key_down_;
    PopoverInside inside_;
};

// The popover's state entity for an id at the current element path, as Popover keeps it.
ui::Entity<PopoverState> popover_state(const ui::ElementId& id, ui::Window& window, ui::App& app);

}  // namespace platform::kit
