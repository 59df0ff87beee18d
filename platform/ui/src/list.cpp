// The measured virtual list.

#include "platform/ui/list.hpp"

#include <algorithm>
#include <deque>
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
        estimate_.reset();
        if (st.width != b.size.width) {
            std::fill(st.heights.begin(), st.heights.end(), std::nullopt);
            st.width = b.size.width;
        }
        window.begin_dump("list", b, &list_.style_);
        std::optional<std::size_t> reveal = std::exchange(st.reveal, std::nullopt);
        if (reveal && *reveal >= st.heights.size()) reveal.reset();
        const float offset_before_reveal = st.offset;
        if (reveal) {
            measure(window, app, *reveal);
            reveal_at(top_of(*reveal), *st.heights[*reveal], b);
        }

        // The first row that reaches into the widened box, then rows until it is covered.
        const float from = st.offset - st.overdraw, to = st.offset + b.size.height + st.overdraw;
        std::size_t ix = 0;
        float y = 0;
        while (ix < st.heights.size() && y + height_of(ix) <= from) y += height_of(ix++);
        const std::size_t first = ix;
        while (ix < st.heights.size() && y < to) {
            Row& row = measure(window, app, ix);
            row.top = y;
            y += *st.heights[ix];
            ++ix;
        }
        st.rendered = {first, ix};
        if (reveal) {
            // Estimated heights above the row may have misplaced it: scroll again from where
            // the list was, by the rows measured now, and draw once more if that moved it.
            const float drawn = st.offset;
            for (const Row& row : rows_) {
                if (row.ix != *reveal || !row.top) continue;
                st.offset = offset_before_reveal;
                reveal_at(*row.top, *st.heights[row.ix], b);
            }
            if (st.offset != drawn) window.refresh();
        }
        clamp_offset(b);

        hitbox_ = window.insert_hitbox(b, false, list_.style_.cursor);
        window.push_content_mask(b);
        for (Row& row : rows_) {
            if (!row.top) continue;
            window.push_offset({b.left(), b.top() + *row.top - st.offset});
            row.element.prepaint(window, app);
            window.pop_offset();
        }
        window.pop_content_mask();
        window.end_dump();
    }

    void paint(Window& window, App& app) override {
        auto& st = *list_.state_.state_;
        window.push_content_mask(bounds_);
        for (Row& row : rows_) {
            if (!row.top) continue;
            window.push_offset({bounds_.left(), bounds_.top() + *row.top - st.offset});
            row.element.paint(window, app);
            window.pop_offset();
        }
        window.pop_content_mask();
        window.on_mouse_event<ScrollWheelEvent>(
            [hitbox = hitbox_, state = list_.state_.state_, viewport = bounds_.size.height, this](
                const ScrollWheelEvent& e, Phase phase, Window& w, App&) {
                if (phase != Phase::Bubble || !w.is_hovered(hitbox)) return;
                const float old = state->offset;
                const float next = std::clamp(old - e.delta.pixel_delta(kWheelLineHeight).y, 0.f,
                                              std::max(0.f, total_height() - viewport));
                if (next == old) return;
                state->offset = next;
                w.refresh();
                w.stop_propagation();
            });
    }

private:
    struct Row {
        std::size_t ix;
        AnyElement element;
        std::optional<float> top;  // set for the rows shown
    };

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
    void reveal_at(float top, float height, Bounds b) {
        auto& st = *list_.state_.state_;
        if (top < st.offset) st.offset = top;
        if (top + height > st.offset + b.size.height) st.offset = top + height - b.size.height;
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
    void clamp_offset(Bounds b) {
        auto& st = *list_.state_.state_;
        st.offset = std::clamp(st.offset, 0.f, std::max(0.f, total_height() - b.size.height));
    }

    List list_;
    LayoutId id_ = 0;
    Bounds bounds_;
    HitboxId hitbox_ = 0;
    std::deque<Row> rows_;
    std::deque<Style> wrappers_;  // the layout engine keeps pointers to them
    mutable std::optional<float> estimate_;  // the average measured height
};

AnyElement List::into_element() && { return AnyElement(std::make_unique<ListElement>(std::move(*this))); }

}  // namespace platform::ui
