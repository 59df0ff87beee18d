// The measured virtual list.

#include "platform/ui/list.hpp"

#include <algorithm>
#include <deque>
#include <limits>
#include <utility>

#include "platform/ui/window.hpp"

namespace platform::ui {

namespace {

constexpr float kMeasureHeight = 1e6f;    // the free height rows are measured in
constexpr float kWheelLineHeight = 20;

}  // namespace

ListState::ListState(std::size_t count, float overdraw_px) : state_(std::make_shared<State>()) {
    state_->heights.resize(count);
    state_->overdraw = overdraw_px;
}

void ListState::reset(std::size_t count) {
    state_->heights.assign(count, std::nullopt);
    state_->rendered = {0, 0};
}

void ListState::remeasure() { std::fill(state_->heights.begin(), state_->heights.end(), std::nullopt); }

std::optional<float> ListState::item_height(std::size_t ix) const {
    return ix < state_->heights.size() ? state_->heights[ix] : std::nullopt;
}

class ListElement final : public Element {
public:
    explicit ListElement(List list) : list_(std::move(list)) {}

    LayoutId request_layout(Window& window, App&) override {
        id_ = window.layout_engine().add_node(list_.style_, {});
        return id_;
    }

    void prepaint(Window& window, App& app) override {
        auto& st = *list_.state_.state_;
        const Bounds b = window.layout_bounds(id_);
        bounds_ = b;
        moved_by_ = b.origin - window.layout_engine().bounds(id_).origin;
        estimate_.reset();
        if (st.width != b.size.width) {
            std::fill(st.heights.begin(), st.heights.end(), std::nullopt);
            st.width = b.size.width;
        }
        if (list_.id_) window.push_element_id(*list_.id_);
        window.begin_dump("list", b, &list_.style_);
        window.dump_accessibility(accessibility());
        if (st.pending_px) st.top = moved(ListOffset{}, *std::exchange(st.pending_px, std::nullopt));
        if (st.heights.empty()) st.top = {};
        st.top.item = std::min(st.top.item, st.heights.empty() ? 0 : st.heights.size() - 1);
        follow_focus(window);
        if (auto reveal = std::exchange(st.reveal, std::nullopt); reveal && *reveal < st.heights.size()) {
            reveal_row(window, app, *reveal, b.size.height);
        }
        place_rows(window, app, b.size.height);
        st.offset = top_of(st.top.item) + st.top.offset_in_item;

        hitbox_ = window.insert_hitbox(b, false, list_.style_.cursor);
        window.push_content_mask(b);
        window.push_list_view(b);
        for (Row& row : rows_) {
            if (row.top) shown_.push_back(&row);
        }
        std::ranges::sort(shown_, {}, &Row::ix);
        for (Row* row : shown_) {
            window.push_list_row(Bounds{row_origin(*row), {b.size.width, *st.heights[row->ix]}});
            window.push_offset(row_origin(*row) - moved_by_);
            row->element.prepaint(window, app);
            window.pop_offset();
            window.pop_focus_box();
        }
        window.pop_focus_box();
        window.pop_content_mask();
        window.end_dump();
        if (list_.id_) window.pop_element_id();
    }

    void paint(Window& window, App& app) override {
        auto& st = *list_.state_.state_;
        if (list_.id_) window.push_element_id(*list_.id_);
        window.push_list_node(&st, st.heights.size(),
                              [state = list_.state_.state_](std::size_t row, bool from_end, Window& w) {
                                  focus_row(*state, row, from_end ? -1 : 0, w);
                              });
        register_arrow_keys(window);
        window.push_accessibility_node(accessibility(), bounds_, std::nullopt);
        window.push_content_mask(bounds_);
        const std::optional<State::FocusRequest> request = std::exchange(st.focus_request, std::nullopt);
        for (Row* row : shown_) {
            const Point origin = row_origin(*row);
            window.push_list_row(row->ix);
            AccessibilityProps item;
            item.role = Role::ListItem;
            item.item_index = row->ix;
            window.push_accessibility_node(
                item, Bounds{origin, {bounds_.size.width, *st.heights[row->ix]}}, std::nullopt);
            window.push_offset(origin - moved_by_);
            row->element.paint(window, app);
            window.pop_offset();
            if (request && request->row == row->ix) (void)window.focus_row_stop(request->stop);
            window.pop_accessibility_node();
            window.pop_dispatch_node();
        }
        window.pop_content_mask();
        window.pop_accessibility_node();
        window.pop_dispatch_node();
        if (list_.id_) window.pop_element_id();
        window.on_mouse_event<ScrollWheelEvent>(
            [hitbox = hitbox_, state = list_.state_.state_, viewport = bounds_.size.height, this](
                const ScrollWheelEvent& e, Phase phase, Window& w, App&) {
                if (phase != Phase::Bubble || !w.is_hovered(hitbox)) return;
                const float old = state->offset;
                const float next = std::clamp(old - e.delta.pixel_delta(kWheelLineHeight).y, 0.f,
                                              std::max(0.f, total_height() - viewport));
                if (next == old) return;
                state->top = moved(state->top, next - old);
                state->offset = next;
                w.refresh();
                w.stop_propagation();
            });
    }

private:
    using State = ListState::State;
    struct Row {
        std::size_t ix;
        AnyElement element;
        std::optional<float> top;  // for the rows shown: from the top of the position's row
    };

    // A List node of every row, drawn or not.
    AccessibilityProps accessibility() const {
        AccessibilityProps props;
        props.role = Role::List;
        props.label = list_.label_;
        props.item_count = list_.state_.state_->heights.size();
        return props;
    }

    // Reveals the row, builds it if needed and focuses its tab stop `stop` at the next frame.
    static void focus_row(State& st, std::size_t row, std::ptrdiff_t stop, Window& window) {
        st.reveal = row;
        st.focus_request = State::FocusRequest{row, stop};
        window.refresh();
    }

    // The row holding focus: kept, and revealed when focus has just come to it.
    void follow_focus(Window& window) {
        auto& st = *list_.state_.state_;
        const std::optional<Window::FocusedRow> focus = window.focused_list_row(&st);
        std::optional<std::size_t> row;
        if (focus && focus->row < st.heights.size()) row = focus->row;
        if (row && row != st.focused_row && !st.reveal) st.reveal = row;
        st.focused_row = row;
    }

    // Up and Down move to the row above or below, to its tab stop in the focused one's place.
    void register_arrow_keys(Window& window) {
        window.on_key_event<KeyDownEvent>(
            [state = list_.state_.state_](const KeyDownEvent& e, Phase phase, Window& w, App&) {
                const Keystroke& k = e.keystroke;
                if (phase != Phase::Bubble || k.modifiers != Modifiers{} || w.text_input_focused()) return;
                if (k.key != "up" && k.key != "down") return;
                const std::optional<Window::FocusedRow> focus = w.focused_list_row(state.get());
                if (!focus) return;
                const bool down = k.key == "down";
                if (down ? focus->row + 1 >= state->heights.size() : focus->row == 0) return;
                focus_row(*state, down ? focus->row + 1 : focus->row - 1,
                          static_cast<std::ptrdiff_t>(focus->stop), w);
                w.stop_propagation();
            });
    }

    // In window coordinates.
    Point row_origin(const Row& row) const {
        return {bounds_.left(), bounds_.top() + *row.top - list_.state_.state_->top.offset_in_item};
    }

    // Builds the row (once per frame) and measures it at the list's width.
    Row& measure(Window& window, App& app, std::size_t ix) {
        auto& st = *list_.state_.state_;
        for (Row& row : rows_) {
            if (row.ix == ix) return row;
        }
        rows_.push_back(Row{ix, list_.render_(ix, window, app), std::nullopt});
        Row& row = rows_.back();
        Style& wrapper = wrappers_.emplace_back();
        wrapper.width = px(st.width);
        wrapper.height = px(kMeasureHeight);
        LayoutId child = row.element.request_layout(window, app);
        LayoutId root = window.layout_engine().add_node(wrapper, {child});
        window.layout_engine().compute(root, {st.width, kMeasureHeight});
        st.heights[ix] = window.layout_engine().bounds(child).size.height;
        estimate_.reset();
        return row;
    }
    float measured(Window& window, App& app, std::size_t ix) {
        measure(window, app, ix);
        return *list_.state_.state_->heights[ix];
    }

    // Shows the whole row, scrolling as little as needed: to its top from above, to its
    // bottom from below, with the rows that then stand above it measured.
    void reveal_row(Window& window, App& app, std::size_t ix, float viewport) {
        auto& st = *list_.state_.state_;
        const float height = measured(window, app, ix);
        if (ix < st.top.item || (ix == st.top.item && st.top.offset_in_item > 0)) {
            st.top = {ix, 0};
            return;
        }
        float top = -st.top.offset_in_item;
        for (std::size_t i = st.top.item; i < ix; ++i) top += height_of(i);
        if (top + height <= viewport) return;
        float room = viewport - height;  // above the row, inside the box
        std::size_t first = ix;
        while (room > 0 && first > 0) room -= measured(window, app, --first);
        st.top = room > 0 ? ListOffset{} : ListOffset{first, -room};
    }

    // Builds the rows that meet the box widened by the overdraw; keeps the position inside the
    // rows (no space after the last one unless all fit) and on the row at the top of the box.
    void place_rows(Window& window, App& app, float viewport) {
        auto& st = *list_.state_.state_;
        const std::size_t count = st.heights.size();
        if (count == 0) {
            st.rendered = {0, 0};
            return;
        }
        ListOffset& top = st.top;
        // From the position's row down; y is from the top of that row.
        float y = 0;
        std::size_t ix = top.item;
        while (ix < count && y < top.offset_in_item + viewport + st.overdraw) {
            measure(window, app, ix).top = y;
            y += *st.heights[ix++];
        }
        const std::size_t last = ix;
        if (ix == count && y - top.offset_in_item < viewport) top.offset_in_item = y - viewport;
        // Rows above, for the overdraw and for a position pulled back from the end.
        float up = 0;
        std::size_t first = top.item;
        while (first > 0 && up > top.offset_in_item - st.overdraw) {
            Row& row = measure(window, app, --first);
            up -= *st.heights[first];
            row.top = up;
        }
        top.offset_in_item = std::max(top.offset_in_item, up);
        // The row at the top of the box becomes the position's row.
        float shift = 0;
        while (top.offset_in_item < 0 && top.item > 0) {
            const float h = *st.heights[--top.item];
            top.offset_in_item += h, shift += h;
        }
        while (top.item + 1 < last && top.offset_in_item >= *st.heights[top.item]) {
            const float h = *st.heights[top.item++];
            top.offset_in_item -= h, shift -= h;
        }
        for (Row& row : rows_) {
            if (row.top) *row.top += shift;
        }
        st.rendered = {first, last};
        // The row holding focus, out of view: built just outside the box, above or below.
        if (st.focused_row && (*st.focused_row < first || *st.focused_row >= last)) {
            float above = std::numeric_limits<float>::max();
            float below = std::numeric_limits<float>::lowest();
            for (const Row& row : rows_) {
                if (!row.top) continue;
                above = std::min(above, *row.top);
                below = std::max(below, *row.top + *st.heights[row.ix]);
            }
            Row& kept = measure(window, app, *st.focused_row);
            kept.top = *st.focused_row < first ? above - *st.heights[kept.ix] : below;
        }
    }

    // The position moved by dy px, through the heights known now.
    ListOffset moved(ListOffset from, float dy) const {
        const std::size_t count = list_.state_.state_->heights.size();
        if (count == 0) return {};
        float off = from.offset_in_item + dy;
        std::size_t item = std::min(from.item, count - 1);
        while (off < 0 && item > 0) off += height_of(--item);
        while (item + 1 < count && off >= height_of(item)) off -= height_of(item++);
        return {item, std::max(0.f, off)};
    }

    // The average measured height; after a reset, the average from before it.
    float estimate() const {
        if (estimate_) return *estimate_;
        auto& st = *list_.state_.state_;
        float sum = 0;
        std::size_t n = 0;
        for (const auto& v : st.heights) {
            if (v) sum += *v, ++n;
        }
        if (n) st.estimate = sum / static_cast<float>(n);
        estimate_ = st.estimate;
        return *estimate_;
    }
    float height_of(std::size_t ix) const {
        const auto& h = list_.state_.state_->heights[ix];
        return h ? *h : estimate();
    }
    float top_of(std::size_t ix) const {
        float y = 0;
        for (std::size_t i = 0; i < ix; ++i) y += height_of(i);
        return y;
    }
    float total_height() const { return top_of(list_.state_.state_->heights.size()); }

    List list_;
    LayoutId id_ = 0;
    Bounds bounds_;
    Point moved_by_;  // the offsets in effect around the list, which its rows' offsets add to
    HitboxId hitbox_ = 0;
    std::deque<Row> rows_;
    std::vector<Row*> shown_;     // the rows placed, in row order
    std::deque<Style> wrappers_;  // the layout engine keeps pointers to them
    mutable std::optional<float> estimate_;  // the average measured height
};

AnyElement List::into_element() && { return AnyElement(std::make_unique<ListElement>(std::move(*this))); }

}  // namespace platform::ui
