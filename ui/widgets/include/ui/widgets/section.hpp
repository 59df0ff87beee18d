#pragma once
// The collapsible group of inspector and panel pages: a header (chevron, title, optional reset
// control shown while the header is hovered) over a body shown while the section is open. The
// open state is remembered per section, or the caller controls it. A description becomes the
// header's tooltip; guide content shows only while the guides flag is on.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"

namespace ui::components::section {

using ToggleHandler = platform::ui::Shared<void(bool, platform::ui::Window&, platform::ui::App&)>;
using ResetHandler = platform::ui::Shared<void(platform::ui::Window&, platform::ui::App&)>;

class Section {
  public:
    Section(platform::ui::ElementId id, std::string title)
        : id_(std::move(id)), title_(std::move(title)) {}

    Section child(platform::ui::AnyElement element) && {
        children_.push_back(std::move(element));
        return std::move(*this);
    }
    Section guide(platform::ui::AnyElement element) && {
        guides_.push_back(std::move(element));
        return std::move(*this);
    }
    Section description(std::string text) && { return set(description_, std::move(text)); }
    Section open(bool on) && { return set(open_, on); }
    Section on_toggle(ToggleHandler handler) && { return set(on_toggle_, std::move(handler)); }
    template <class F>
    Section on_toggle(F&& f) && {
        return std::move(*this).on_toggle(
            platform::ui::make_shared_fn<void(bool, platform::ui::Window&, platform::ui::App&)>(
                std::forward<F>(f)));
    }
    Section on_reset(ResetHandler handler) && { return set(on_reset_, std::move(handler)); }
    template <class F>
    Section on_reset(F&& f) && {
        return std::move(*this).on_reset(
            platform::ui::make_shared_fn<void(platform::ui::Window&, platform::ui::App&)>(
                std::forward<F>(f)));
    }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;

  private:
    template <class T, class V>
    Section&& set(T& field, V&& value) {
        field = std::forward<V>(value);
        return std::move(*this);
    }
    std::vector<platform::ui::AnyElement> children_;
    std::vector<platform::ui::AnyElement> guides_;
    platform::ui::ElementId id_;
    std::string title_;
    std::optional<std::string> description_;
    ToggleHandler on_toggle_;
    ResetHandler on_reset_;
    std::optional<bool> open_;
};

}  // namespace ui::components::section
