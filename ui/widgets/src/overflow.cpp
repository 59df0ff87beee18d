/*
 * Lays out a row of items and moves those that don't fit behind a "more" button. Widths are known
 * only after layout, so the work goes round in a loop: render plans from the widths in a shared
 * Measure, canvas probes record the real widths, and a changed value asks for another draw, which
 * plans again. The first draw has no measurements and shows all items. Hidden items stay in the
 * tree, invisible, so that their widths remain known. The button opens either a menu of the hidden
 * items' entries or a panel filled by the caller's builder.
 */
#include "ui/widgets/overflow.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/kit/components/popover.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/div.hpp"
#include "ui/i18n/ui_texts.hpp"
#include "ui/theme/colours.hpp"
#include "ui/widgets/icon_button.hpp"
#include "popover_menu.hpp"
#include "widget_style.hpp"

namespace ui::components::overflow {

namespace pui = platform::ui;

// Returns true when the caller should draw again. Differences of up to half a pixel are ignored,
// so rounding can't keep the redraw loop running.
bool Measure::record_item_width(std::size_t index, float width, bool shrunk) {
    // The list has been resized since the probe was made; nothing is stored, but a new draw will
    // bring matching probes.
    if (index >= widths.size()) return true;
    // A squeezed item reports less than its natural width. Storing that would make the row seem to
    // fit on the next draw.
    if (shrunk) return false;
    std::optional<float>& stored = widths[index];
    if (stored && std::abs(*stored - width) <= 0.5f) return false;
    stored = width;
    return true;
}

// Same contract as record_item_width; the measured flag makes the first width count whatever its
// value.
bool Measure::record_available_width(float available_width) {
    if (measured && std::abs(available - available_width) <= 0.5f) return false;
    measured = true;
    available = available_width;
    return true;
}

// Widths and gaps of the shown items, plus one gap and the more button once anything is hidden.
// Widths 100, 60 and 80 with gap 8 give 240 + 16 = 256. An item not yet measured counts as 0.
float overflow_total_width(std::span<const std::optional<float>> widths,
                           const std::vector<bool>& hidden, float gap) {
    float total = 0;
    std::size_t shown = 0;
    const std::size_t n = std::min(widths.size(), hidden.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (hidden[i]) continue;
        total += widths[i].value_or(0);
        ++shown;
    }
    if (shown > 0) total += gap * float(shown - 1);
    if (std::ranges::find(hidden, true) != hidden.end()) total += gap + more_button_width;
    return total;
}

// Hides items one by one from the chosen end until the rest fit. Take widths 100, 60, 80, gap 8,
// 200 available and suppose a more button of 28: 256 is too much, and hiding the first leaves 148
// + 36 = 184, which fits. From the end, hiding the 80 leaves 168 + 36 = 204, still too much, so
// the 60 goes as well.
OverflowPlan plan_overflow(const Measure& m, const std::vector<bool>& hideable, float gap,
                           bool from_end) {
    OverflowPlan plan{std::vector<bool>(hideable.size(), false), false};
    if (!m.measured) return plan;
    const float limit = m.available + 0.5f;
    const std::size_t n = hideable.size();
    for (std::size_t step = 0; step < n; ++step) {
        if (overflow_total_width(m.widths, plan.hidden, gap) <= limit) break;
        const std::size_t i = from_end ? n - 1 - step : step;
        // An item that can't be hidden uses up its step and stays in the row.
        if (hideable[i]) plan.hidden[i] = true;
    }
    // True when the row is still too wide with everything hideable gone; render then lets the
    // shown items shrink.
    plan.too_wide = overflow_total_width(m.widths, plan.hidden, gap) > limit;
    return plan;
}

pui::AnyElement OverflowRow::render(pui::Window& window, pui::App& app) && {
    const std::string key = id_.to_string();
    using Cell = std::shared_ptr<Measure>;
    // The probes hold this same cell, so what they write during one draw is what the next render
    // reads.
    const Cell measure =
        window.with_element_state<Cell>(id_, [](std::optional<Cell> previous, pui::Window&) {
            Cell cell = previous ? *previous : std::make_shared<Measure>();
            return std::pair{cell, cell};
        });
    // Widths are kept by position: surviving indexes keep their old value until probed again, and
    // added ones start empty.
    measure->widths.resize(items_.size());
    std::vector<bool> hideable(items_.size());
    // Without a builder, an item needs a menu entry to be hidden, or there would be no way to
    // reach it.
    for (std::size_t i = 0; i < items_.size(); ++i) hideable[i] = panel_builder_ || items_[i].entry;
    const OverflowPlan plan =
        plan_overflow(*measure, hideable, gap_, panel_builder_ || align_start_);
    const bool any_hidden = std::ranges::find(plan.hidden, true) != plan.hidden.end();

    std::vector<pui::AnyElement> hidden_wrappers;
    pui::Div group = pui::div().id(key + "-group").flex_row().items_center().gap(gap_);
    if (occlude_) group = std::move(group).occlude();
    auto entries = std::make_shared<std::vector<menu::MenuItem>>();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const bool hidden = plan.hidden[i];
        const bool shrinks = !hidden && plan.too_wide;
        auto probe = pui::canvas(
                         [measure, i, shrinks](pui::Bounds b, pui::Window& w, pui::App&) {
                             if (measure->record_item_width(i, b.size.width, shrinks)) w.refresh();
                         },
                         nullptr)
                         .absolute()
                         .size_full();
        // The probe is absolute and full size, so it takes the wrapper's width; for that the
        // wrapper must itself be positioned, which both branches below see to.
        pui::Div wrapper = pui::div().child(std::move(items_[i].element)).child(std::move(probe));
        if (hidden) {
            if (items_[i].entry) entries->push_back(std::move(*items_[i].entry));
            hidden_wrappers.push_back(
                std::move(wrapper).absolute().top(pui::px(0)).left(pui::px(0)).invisible());
        } else {
            wrapper = std::move(wrapper).relative_position();
            // While the row fits, items must not shrink, so the probes see natural widths.
            if (!plan.too_wide) wrapper = std::move(wrapper).flex_shrink_0();
            group = std::move(group).child(std::move(wrapper));
        }
    }

    const bool more = panel_builder_ ? any_hidden : !entries->empty();
    if (more) {
        const ThemeColours& c = theme_colours(app);
        // The closure runs after render has returned, so it owns copies of the colours and the
        // hidden flags and shares the entries.
        auto content = [entries, builder = panel_builder_, hidden = plan.hidden, c](
                           pui::Window& w,
                           pui::Context<platform::kit::PopoverState>& cx) -> pui::AnyElement {
            if (builder) {
                std::vector<pui::AnyElement> elements = (*builder)(w, cx);
                pui::Div wrap = pui::div()
                                    .p(8)
                                    .flex_row()
                                    .flex_wrap()
                                    .items_center()
                                    .gap(8)
                                    .text_color(c.text)
                                    .max_w(pui::px(std::min(w.viewport_size().width - 32, 560.f)));
                // Elements and flags are paired by index, so the builder has to return one element
                // per item in the items' order.
                for (std::size_t i = 0; i < elements.size() && i < hidden.size(); ++i)
                    if (hidden[i]) wrap = std::move(wrap).child(std::move(elements[i]));
                return widgets::detail::raised_panel(c).child(std::move(wrap));
            }
            return widgets::detail::popover_menu_panel(c, *entries, cx);
        };
        group = std::move(group).child(pui::div().flex_shrink_0().child(
            platform::kit::Popover(key + "-more")
                .bare()
                .trigger([key](bool open) -> pui::AnyElement {
                    return menu::Trigger{widgets::IconButton(key + "-more-button", "ellipsis")
                                             .tooltip(std::string(ui_texts(UiText::more))),
                                         open};
                })
                .content(std::move(content))));
    }

    pui::Div outer = pui::div()
                         .relative_position()
                         .flex_1()
                         .flex_basis(pui::relative(0))
                         .h_full()
                         .flex_row()
                         .items_center();
    // Keeps the row from being squeezed narrower than its more button while something is hidden.
    if (!limit_x_) outer = std::move(outer).min_w(pui::px(any_hidden ? more_button_width : 0));
    outer = align_start_ ? std::move(outer).justify_start() : std::move(outer).justify_end();
    outer = std::move(outer).child(pui::canvas(
                                       [measure, limit = limit_x_, reserve = reserve_](
                                           pui::Bounds b, pui::Window& w, pui::App&) {
                                           // With a limit, room runs from the row's left edge to
                                           // that x: limit 900, left 300 and reserve 40 give 560.
                                           // Otherwise it is the row's own width less the reserve.
                                           const float room =
                                               (limit ? *limit - b.left() : b.size.width) - reserve;
                                           if (measure->record_available_width(room)) w.refresh();
                                       },
                                       nullptr)
                                       .absolute()
                                       .size_full());
    // The hidden wrappers are absolute children of the outer box, outside the group, so they take
    // no room in the row.
    outer = std::move(outer).children(std::move(hidden_wrappers)).child(std::move(group));
    if (trailing_) {
        outer = std::move(outer).child(pui::div()
                                           .flex_1()
                                           .flex_basis(pui::relative(0))
                                           .min_w(pui::px(0))
                                           .flex()
                                           .items_center()
                                           .child(std::move(*trailing_)));
    }
    return outer;
}

}  // namespace ui::components::overflow
