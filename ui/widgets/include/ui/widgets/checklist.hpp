#pragma once
// The floating card of a short guide: a title, a close button, one row per step with its
// number or a tick, a hint under the step due next, and "Done" once every step is ticked. The
// first unfinished step is the current one; the card keeps no progress of its own.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/window.hpp"

namespace ui::components::checklist {

struct ChecklistItem {
    std::string label;
    bool done = false;
};

using CloseHandler = platform::ui::Shared<void(platform::ui::Window&, platform::ui::App&)>;

// The index of the first item not done; none when the card is complete.
std::optional<std::size_t> current_item(const std::vector<ChecklistItem>& items);

class Checklist {
  public:
    Checklist(platform::ui::ElementId id, std::string title)
        : id_(std::move(id)), title_(std::move(title)) {}

    Checklist item(std::string label, bool done) && {
        items_.push_back({std::move(label), done});
        return std::move(*this);
    }
    Checklist items(std::vector<ChecklistItem> items) && {
        items_ = std::move(items);
        return std::move(*this);
    }
    Checklist hint(std::string text) && {
        hint_ = std::move(text);
        return std::move(*this);
    }
    Checklist on_close(CloseHandler handler) && {
        on_close_ = std::move(handler);
        return std::move(*this);
    }
    template <class F>
    Checklist on_close(F&& f) && {
        return std::move(*this).on_close(
            platform::ui::make_shared_fn<void(platform::ui::Window&, platform::ui::App&)>(
                std::forward<F>(f)));
    }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;

  private:
    std::vector<ChecklistItem> items_;
    platform::ui::ElementId id_;
    std::string title_;
    std::optional<std::string> hint_;
    CloseHandler on_close_;
};

}  // namespace ui::components::checklist
