#pragma once
// A row of controls that never wraps: when it is too narrow it hides items one by one (from
// the start for an end-packed row, from the end for a start-packed one or a panel row) and
// offers them behind a "…" button, as entries of a menu or as their own panel elements. The
// row measures its items and its room during prepaint and asks for a frame when they change,
// so it settles one frame after a change of size.

#include <optional>
#include <span>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/geometry.hpp"
#include "platform/ui/window.hpp"
#include "ui/widgets/menu.hpp"

namespace ui::components::overflow {

// The more button's width, reserved with one gap whenever an item is hidden.
inline constexpr float more_button_width = 28;

struct OverflowItem {
    platform::ui::AnyElement element;
    std::optional<menu::MenuItem> entry;  // what the item becomes in the more menu
};

using PanelBuilder = platform::ui::Shared<std::vector<platform::ui::AnyElement>(
    platform::ui::Window&, platform::ui::App&)>;

// What the row measured, kept per row id between frames.
struct Measure {
    std::vector<std::optional<float>> widths;  // by item index; none until measured
    bool measured = false;
    float available = 0;

    // Stores an item's width when it changed by more than half a pixel; true when the row
    // should draw again. A width from a frame in which the item was shrunk is not its own and
    // is not stored.
    bool record_item_width(std::size_t index, float width, bool shrunk);
    // Stores the room when it changed by more than half a pixel; true when the row should draw
    // again.
    bool record_available_width(float available_width);
};

// The widths of the visible items with the gaps between them, plus a gap and the more button
// when anything is hidden.
float overflow_total_width(std::span<const std::optional<float>> widths,
                           const std::vector<bool>& hidden, float gap);

struct OverflowPlan {
    std::vector<bool> hidden;
    bool too_wide = false;  // hiding every hideable item was not enough
};

// The hidden set for the measurements: visiting items from the end when from_end, else from
// the start, hiding each hideable one until the row fits in the room plus half a pixel.
OverflowPlan plan_overflow(const Measure& measure, const std::vector<bool>& hideable, float gap,
                           bool from_end);

class OverflowRow {
  public:
    OverflowRow(platform::ui::ElementId id, float gap, float reserve)
        : id_(std::move(id)), gap_(gap), reserve_(reserve) {}

    OverflowRow item(platform::ui::AnyElement element,
                     std::optional<menu::MenuItem> entry = std::nullopt) && {
        items_.push_back({std::move(element), std::move(entry)});
        return std::move(*this);
    }
    OverflowRow limit_x(float x) && { return set(limit_x_, x); }
    OverflowRow trailing(platform::ui::AnyElement element) && {
        return set(trailing_, std::move(element));
    }
    OverflowRow panel_builder(PanelBuilder builder) && {
        return set(panel_builder_, std::move(builder));
    }
    OverflowRow occlude(bool on = true) && { return set(occlude_, on); }
    OverflowRow align_start(bool on = true) && { return set(align_start_, on); }

    platform::ui::AnyElement render(platform::ui::Window& window, platform::ui::App& app) &&;

  private:
    template <class T, class V>
    OverflowRow&& set(T& field, V&& value) {
        field = std::forward<V>(value);
        return std::move(*this);
    }
    platform::ui::ElementId id_;
    std::vector<OverflowItem> items_;
    std::optional<float> limit_x_;
    std::optional<platform::ui::AnyElement> trailing_;
    PanelBuilder panel_builder_;
    float gap_ = 0;
    float reserve_ = 0;
    bool occlude_ = false;
    bool align_start_ = false;
};

}  // namespace ui::components::overflow
