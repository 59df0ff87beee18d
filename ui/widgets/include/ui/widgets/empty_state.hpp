#pragma once
// The placeholder of panels with nothing to list: a framed icon, a title, an explanation that
// wraps at 320 px, and an optional action button, stacked and centred.

#include <optional>
#include <string>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/window.hpp"
#include "ui/widgets/button.hpp"

namespace ui::components::empty {

struct EmptyAction {
    std::string label;
    button::ClickHandler handler;
};

class EmptyState {
  public:
    // icon: a kit icon name.
    EmptyState(platform::ui::ElementId id, std::string icon, std::string title,
               std::string description)
        : id_(std::move(id)),
          icon_(std::move(icon)),
          title_(std::move(title)),
          description_(std::move(description)) {}

    EmptyState action(std::string label, button::ClickHandler handler) && {
        action_ = EmptyAction{std::move(label), std::move(handler)};
        return std::move(*this);
    }
    template <class F>
    EmptyState action(std::string label, F&& f) && {
        return std::move(*this).action(
            std::move(label),
            platform::ui::make_shared_fn<void(platform::ui::Window&, platform::ui::App&)>(
                std::forward<F>(f)));
    }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;

  private:
    platform::ui::ElementId id_;
    std::string icon_;
    std::string title_;
    std::string description_;
    std::optional<EmptyAction> action_;
};

}  // namespace ui::components::empty
