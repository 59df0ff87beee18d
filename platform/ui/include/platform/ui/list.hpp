#pragma once
// list(state, render_row): a virtual list of rows of varying height. Each frame it builds
// only the rows that meet the visible box widened by the state's overdraw above and below.
// Rows are measured when first laid out (at the list's width) and their heights kept until
// remeasure, reset or a change of width; rows not measured yet count at the average of the
// measured ones. The scroll position is a row and how far the box has scrolled into it, so a
// row at the top stays in place while rows above it are measured, and it lives in the
// ListState, kept as long as the caller keeps the state; the wheel scrolls it while the list
// is hovered.
// The keyboard reaches every row as if all were built: Tab and Shift+Tab step from row to row
// (Window::push_list_node), Up and Down move to the row above or below (to its tab stop in the
// same place, unless a text input has focus), and a row that takes focus is scrolled into view.
// The row holding focus stays built while it is scrolled out of view. For assistive technology
// the list is a List node of all its rows, and each built row a ListItem node with its index.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/fn.hpp"
#include "platform/ui/style.hpp"

namespace platform::ui {

// A list's scroll position: the row at the top of the box and how many px of it lie above.
struct ListOffset {
    std::size_t item = 0;
    float offset_in_item = 0;
    friend bool operator==(const ListOffset&, const ListOffset&) = default;
};

class ListState {
public:
    ListState(std::size_t count, float overdraw_px);

    std::size_t count() const { return state_->heights.size(); }
    float overdraw() const { return state_->overdraw; }
    // Drops the measured heights and takes a new count; the position stays (clamped).
    void reset(std::size_t count);
    // Measures every row again at the next frame.
    void remeasure();
    // Scrolls as little as needed, at the next frame, to show the whole row.
    void scroll_to_reveal_item(std::size_t ix) { state_->reveal = ix; }
    // The position; takes effect at the next frame, kept inside the rows then.
    ListOffset logical_scroll_top() const { return state_->top; }
    void scroll_to(ListOffset top) {
        state_->top = top;
        state_->pending_px.reset();
    }
    // How far the rows have moved up, in px, with the heights known at the last frame.
    float scroll_offset() const { return state_->offset; }
    // Takes effect at the next frame, as the position the heights known then give.
    void set_scroll_offset(float offset) { state_->pending_px = offset; }
    // The rows the last frame built, first to last.
    std::pair<std::size_t, std::size_t> rendered_range() const { return state_->rendered; }
    // The measured height of a row, if it has one.
    std::optional<float> item_height(std::size_t ix) const;
    // The row that held the keyboard focus at the last frame.
    std::optional<std::size_t> focused_row() const { return state_->focused_row; }

private:
    friend class ListElement;
    struct State {
        std::vector<std::optional<float>> heights;
        float overdraw = 0;
        ListOffset top;
        std::optional<float> pending_px;
        float offset = 0;  // top in px, as of the last frame
        float width = -1;      // the width the heights were measured at
        float estimate = 20;   // for rows not measured yet
        std::optional<std::size_t> reveal;
        std::pair<std::size_t, std::size_t> rendered{0, 0};
        std::optional<std::size_t> focused_row;
        // A row to focus once built, at its tab stop `stop` (from the end when negative).
        struct FocusRequest {
            std::size_t row;
            std::ptrdiff_t stop;
        };
        std::optional<FocusRequest> focus_request;
    };
    std::shared_ptr<State> state_;
};

using RenderRow = Fn<AnyElement(std::size_t ix, Window&, App&)>;

class List : public Styled<List> {
public:
    List(ListState state, RenderRow render) : state_(std::move(state)), render_(std::move(render)) {}
    // The list's element id: the rows' ids count within it.
    List&& id(ElementId id) && {
        id_ = std::move(id);
        return std::move(*this);
    }
    // The name of the list's accessibility node.
    List&& accessible_label(std::string label) && {
        label_ = std::move(label);
        return std::move(*this);
    }
    AnyElement into_element() &&;

private:
    friend class Styled<List>;
    friend class ListElement;
    Style style_;
    std::optional<ElementId> id_;
    std::string label_;
    ListState state_;
    RenderRow render_;
};

inline List list(ListState state, RenderRow render) { return List(std::move(state), std::move(render)); }

}  // namespace platform::ui
