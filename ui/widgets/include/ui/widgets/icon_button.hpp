#pragma once
// The icon-only button: a 28 px square around a 16 px icon, with the kit's tooltip (and the
// key of its action, or of the one named by key_of) or the program's tooltip card, a click handler or an action, and the
// selected and disabled looks. A press hides the tooltip until the pointer leaves and leaves
// the keyboard focus where it was. It is a tab stop (a disabled one too) that wears the focus
// ring while its focus is keyboard-visible, and Enter or Space presses it. It is an accessible
// button named by its tooltip.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/action.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/events.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"
#include "ui/theme/tip.hpp"

namespace ui::widgets {

using IconClick = platform::ui::Shared<void(const platform::ui::ClickEvent&, platform::ui::Window&,
                                            platform::ui::App&)>;

// Whether a press has hidden the button's tooltip; kept per button id.
struct IconButtonTooltip {
    bool suppressed = false;
};

class IconButton {
  public:
    // icon: a kit icon name, drawn from "icons/<name>.svg".
    IconButton(platform::ui::ElementId id, std::string icon)
        : id_(std::move(id)), icon_(std::move(icon)) {}

    IconButton tooltip(std::string text) && { return set(tooltip_, std::move(text)); }
    IconButton tip(components::tooltip::Tip tip) && { return set(tip_, std::move(tip)); }
    IconButton action(std::unique_ptr<platform::ui::Action> action) && {
        return set(action_, std::move(action));
    }
    // The action whose key the kit tooltip shows, for a button whose press does something else.
    IconButton key_of(std::unique_ptr<platform::ui::Action> action) && {
        return set(key_of_, std::move(action));
    }
    IconButton on_click(IconClick handler) && { return set(on_click_, std::move(handler)); }
    template <class F>
    IconButton on_click(F&& f) && {
        return std::move(*this).on_click(
            platform::ui::make_shared_fn<void(const platform::ui::ClickEvent&,
                                              platform::ui::Window&, platform::ui::App&)>(
                std::forward<F>(f)));
    }
    IconButton selected(bool on = true) && { return set(selected_, on); }
    IconButton disabled(bool on = true) && { return set(disabled_, on); }
    // Off: left out of the tab order (a row of a list that Tab steps a row at a time).
    IconButton tab_stop(bool on) && { return set(tab_stop_, on); }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;

  private:
    template <class T, class V>
    IconButton set(T& field, V&& value) {
        field = std::forward<V>(value);
        return std::move(*this);
    }
    platform::ui::ElementId id_;
    std::string icon_;
    std::optional<std::string> tooltip_;
    std::optional<components::tooltip::Tip> tip_;
    std::unique_ptr<platform::ui::Action> action_;
    std::unique_ptr<platform::ui::Action> key_of_;
    IconClick on_click_;
    bool selected_ = false;
    bool disabled_ = false;
    bool tab_stop_ = true;
};

}  // namespace ui::widgets
