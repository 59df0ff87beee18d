// Windows: key and action dispatch, text for the focused input, and focus.

#include <algorithm>

#include "platform/ui/window.hpp"

namespace platform::ui {

// Delivers key events, actions and committed text to the nodes of the last rendered frame, and
// moves the focus among them. An event follows focus_path: listeners capture from the outermost
// node inwards, then bubble back out, sharing propagate_, which stops the rest once cleared. A key
// press that is not stopped is tried as a key binding, then as text for the focused input. The
// push functions and on_action fill next_ around node_stack_, while dispatch and focus queries
// read rendered_. Nodes lie in push order, a parent before its children, and the tab order and
// list row lookups rely on that.
template <class E>
void Window::dispatch_key(const E& event) {
    last_input_keyboard_ = true;
    // This copy of the pointer keeps the nodes and their listeners alive even if a callback
    // replaces rendered_.
    std::shared_ptr<Frame> frame = rendered_;
    const std::vector<std::size_t> path = focus_path(*frame, std::nullopt);
    core_.app().update([&](App& app) {
        propagate_ = true;
        default_prevented_ = false;
        auto run = [&](std::size_t node, Phase phase) {
            for (Listener& l : frame->nodes[node].key_listeners) {
                // Tested before each listener, so clearing propagate_ also silences later
                // listeners on the same node.
                if (!propagate_) return;
                // The callback gets an untyped pointer; the type id comparison is what makes its
                // reading of the event valid.
                if (l.event == type_id<E>()) l.cb(&event, phase, *this, app);
            }
        };
        for (auto it = path.begin(); it != path.end() && propagate_; ++it) run(*it, Phase::Capture);
        for (auto it = path.rbegin(); it != path.rend() && propagate_; ++it) run(*it, Phase::Bubble);
        if constexpr (std::is_same_v<E, KeyDownEvent>) {
            // A listener that stops the key press suppresses both its binding and its text.
            if (!propagate_) return;
            std::vector<KeyContext> contexts;
            for (std::size_t node : path) contexts.push_back(frame->nodes[node].context);
            if (const KeyBinding* binding = app.keymap().match(event.keystroke, contexts, event.shifted_character)) {
                // Listeners run on a copy, which stays valid even if one of them changes the
                // keymap.
                std::unique_ptr<Action> action = binding->action().boxed_clone();
                // The app gets the action only when no node on the path took it. If neither
                // handles it, the key press can still insert text.
                if (dispatch_action_on(*frame, path, *action) || app.dispatch_app_action(*action)) return;
            }
            // Reads focused_ after the listeners ran, so if one of them moved the focus, the text
            // goes to the newly focused input.
            InputHandler* input = focused_input(*frame, focused_);
            if (input && event.key_char && input->insert_text) input->insert_text(*event.key_char, *this, app);
        }
    });
}

// The window's input dispatch (window_pointer.cpp) routes key events here.
template void Window::dispatch_key(const KeyDownEvent&);
// The template's body is in this file, so each event type that another file dispatches needs an
// instantiation here.
template void Window::dispatch_key(const KeyUpEvent&);

// The last node carrying the handle wins, since the loop does not stop at a match. Without the
// early return, an empty handle would equal the empty focus of a plain node.
std::optional<std::size_t> Window::node_of(const Frame& frame, const std::optional<FocusHandle>& handle) {
    std::optional<std::size_t> node;
    if (!handle) return node;
    for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
        if (frame.nodes[i].focus == handle) node = i;
    }
    return node;
}

// Scans from the end, so the scope pushed last wins: with scopes at nodes 2 and 7 the result is 7.
std::optional<std::size_t> Window::focus_scope_of(const Frame& frame) {
    for (std::size_t i = frame.nodes.size(); i-- > 0;) {
        if (frame.nodes[i].focus_scope) return i;
    }
    return std::nullopt;
}

// Holds for the scope node itself and its descendants, and for each node when the frame has no
// scope.
bool Window::inside_scope(const Frame& frame, std::size_t node) {
    const std::optional<std::size_t> scope = focus_scope_of(frame);
    if (!scope) return true;
    for (std::optional<std::size_t> at = node; at; at = frame.nodes[*at].parent) {
        if (*at == *scope) return true;
    }
    return false;
}

// A focused handle that has no node can still find its handler; one whose node lies outside the
// scope cannot. The result points into `frame`, so the caller must keep that alive.
InputHandler* Window::focused_input(Frame& frame, std::optional<FocusHandle> focused) {
    if (!focused) return nullptr;
    const std::optional<std::size_t> node = node_of(frame, focused);
    if (node && !inside_scope(frame, *node)) return nullptr;
    for (auto& [handle, handler] : frame.input_handlers) {
        if (handle == *focused) return &handler;
    }
    return nullptr;
}

void Window::dispatch_input_method(const InputMethodEvent& event) {
    last_input_keyboard_ = true;
    std::shared_ptr<Frame> frame = rendered_;
    InputHandler* input = focused_input(*frame, focused_);
    if (!input) return;
    core_.app().update([&](App& app) {
        // The committed text goes in before the composition is set, so the new composition applies
        // to the text after the commit.
        if (!event.commit.empty() && input->insert_text) input->insert_text(event.commit, *this, app);
        if (input->set_composition) input->set_composition(event.composition, *this, app);
    });
}

// Gives node indexes from the outermost to the focused one, or to that of `from` when given. With
// parents 5 to 2 to 0 the walk collects 5, 2, 0 and the reversal gives 0, 2, 5. An empty frame
// gives an empty path.
std::vector<std::size_t> Window::focus_path(const Frame& frame, std::optional<FocusHandle> from) const {
    if (!from) from = focused_;
    std::optional<std::size_t> node = node_of(frame, from);
    std::vector<std::size_t> path;
    if (frame.nodes.empty()) return path;
    // Under a modal layer, what lies outside it is out of reach.
    if (const std::optional<std::size_t> scope = focus_scope_of(frame); scope && !(node && inside_scope(frame, *node)))
        node = scope;
    if (!node) {
        // Nothing focused: the window's node and the root view's outermost node.
        node = 0;
        for (std::size_t i = 1; i < frame.nodes.size(); ++i) {
            if (frame.nodes[i].parent == 0) {
                node = i;
                break;
            }
        }
    }
    for (std::optional<std::size_t> at = node; at; at = frame.nodes[*at].parent) path.push_back(*at);
    std::reverse(path.begin(), path.end());
    return path;
}

// Tells whether the action was handled. Matching listeners all see the capture phase unless one
// stops it, which counts as handled; in the bubble phase the innermost match alone runs and ends
// the search. With matches on nodes 0 and 5, the calls are capture 0, capture 5, bubble 5.
bool Window::dispatch_action_on(const Frame& frame, const std::vector<std::size_t>& path, const Action& action) {
    App& app = core_.app();
    propagate_ = true;
    for (std::size_t node : path) {
        for (const ActionListener& l : frame.nodes[node].action_listeners) {
            if (!propagate_) return true;
            if (l.action == action.type()) l.cb(action, Phase::Capture, *this, app);
        }
    }
    // The test in the loop runs before a listener, so a stop by the very last one is caught here.
    if (!propagate_) return true;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        for (const ActionListener& l : frame.nodes[*it].action_listeners) {
            if (l.action != action.type()) continue;
            l.cb(action, Phase::Bubble, *this, app);
            return true;
        }
    }
    return false;
}

// Starts at the focused node when `from` is empty. The path is fixed before any listener runs, and
// the copied action outlives the caller's.
void Window::dispatch_action(const Action& action, std::optional<FocusHandle> from) {
    std::shared_ptr<Frame> frame = rendered_;
    const std::vector<std::size_t> path = focus_path(*frame, from);
    std::unique_ptr<Action> owned = action.boxed_clone();
    core_.app().update([&](App& app) {
        if (!dispatch_action_on(*frame, path, *owned)) app.dispatch_app_action(*owned);
    });
}

// Outermost context first, the same order in which dispatch_key hands contexts to the keymap.
std::vector<KeyContext> Window::context_stack() const {
    std::vector<KeyContext> contexts;
    for (std::size_t node : focus_path(*rendered_, std::nullopt)) contexts.push_back(rendered_->nodes[node].context);
    return contexts;
}

std::vector<const KeyBinding*> Window::bindings_for(const Action& action) const {
    return core_.app().keymap().bindings_for(action);
}

// The parent is the top of node_stack_, which must not be empty. The new node stays on top, so
// nodes pushed before it is popped become its children.
void Window::push_dispatch_node(KeyContext context, std::optional<FocusHandle> focus, bool focus_scope) {
    next_.nodes.push_back(
        DispatchNode{node_stack_.back(), std::move(context), focus, {}, {}, focus_scope, {}, {}});
    node_stack_.push_back(next_.nodes.size() - 1);
}

void Window::on_action(TypeId action, Fn<void(const Action&, Phase, Window&, App&)> cb) {
    next_.nodes[node_stack_.back()].action_listeners.push_back({action, std::move(cb)});
}

// Also true when the handle itself has the focus, since the walk starts at the focused node.
bool Window::contains_focused(const FocusHandle& handle) const {
    const Frame& frame = *rendered_;
    for (std::optional<std::size_t> at = node_of(frame, focused_); at; at = frame.nodes[*at].parent) {
        if (frame.nodes[*at].focus == handle) return true;
    }
    return false;
}

// Setting the same handle again still updates the focus visibility and redraws, but runs no
// callbacks. Otherwise only handles that leave or enter the chain are told: going from A to B,
// both under P, calls out for A and in for B, and nothing for P.
void Window::set_focus(std::optional<FocusHandle> handle, bool visible) {
    const bool same = handle == focused_;
    focus_visible_ = visible;
    refresh();
    if (!visible) reveal_.reset();
    if (same) return;
    if (visible) reveal_ = handle;
    const std::vector<FocusHandle> before = focus_chain(focused_), after = focus_chain(handle);
    // Set after the old chain is taken and before the callbacks, which therefore see the new
    // focus.
    focused_ = handle;
    auto holds = [](const std::vector<FocusHandle>& chain, const FocusHandle& h) {
        return std::find(chain.begin(), chain.end(), h) != chain.end();
    };
    core_.app().update([&](App& app) {
        for (const FocusHandle& h : before) {
            if (!holds(after, h)) focus_out_.call(h.id(), [&](auto& cb) { return cb(*this, app); });
        }
        // Chains run from the innermost handle outwards, so the reversal announces an outer handle
        // before the ones within it.
        for (auto it = after.rbegin(); it != after.rend(); ++it) {
            if (!holds(before, *it)) focus_in_.call(it->id(), [&](auto& cb) { return cb(*this, app); });
        }
    });
}

// The handle and its focusable ancestors, innermost first. A handle with no node in the rendered
// frame forms a chain of its own.
std::vector<FocusHandle> Window::focus_chain(std::optional<FocusHandle> handle) const {
    if (!handle) return {};
    const std::vector<DispatchNode>& nodes = rendered_->nodes;
    std::optional<std::size_t> node;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].focus == handle) node = i;
    }
    if (!node) return {*handle};
    std::vector<FocusHandle> chain;
    for (std::optional<std::size_t> at = node; at; at = nodes[*at].parent) {
        if (nodes[*at].focus) chain.push_back(*nodes[*at].focus);
    }
    return chain;
}

void Window::blur() { set_focus(std::nullopt, false); }

// A node counts as its own descendant.
bool Window::descends(const Frame& frame, std::size_t node, std::size_t ancestor) {
    for (std::optional<std::size_t> at = node; at; at = frame.nodes[*at].parent) {
        if (*at == ancestor) return true;
    }
    return false;
}

// Moves the focus by `step` places and wraps around at both ends. The nodes are walked once, with
// a stack of the lists the walk is currently inside; nothing happens when there is no place to go.
void Window::focus_step(int step) {
    // The tab order: the tab stops in paint order, and where a list's rows are not built, the
    // run of them in their place. A list whose built rows hold no tab stop takes no place.
    struct Place {
        std::optional<FocusHandle> stop;
        std::size_t list = 0;  // for a run of rows: the list's node and the rows
        // The run is half open: `end` is one past its last row.
        std::size_t first = 0, end = 0;
    };
    struct OpenList {
        std::size_t node;
        // The first row not yet accounted for, either by a built row or by a run.
        std::size_t next_row = 0;
        std::size_t from = 0;  // its first place
        bool stops = false;
    };
    const Frame& frame = *rendered_;
    std::vector<Place> order;
    std::vector<OpenList> open;
    // Adds the gap of unbuilt rows ahead of `row`. For 10 rows with 3 and 4 built, row 3 adds the
    // run 0 to 3, row 4 adds nothing, and closing with 10 adds 5 to 10.
    auto rows_before = [&](OpenList& list, std::size_t row) {
        if (row > list.next_row) order.push_back({std::nullopt, list.node, list.next_row, row});
        list.next_row = std::max(list.next_row, row + 1);
    };
    auto close = [&] {
        OpenList& list = open.back();
        rows_before(list, frame.nodes[list.node].list->count);
        // Drops the runs added since the list opened. No stop is lost, because a stop in a nested
        // list marks the outer list too.
        if (!list.stops) order.resize(list.from);
        const bool stops = list.stops;
        open.pop_back();
        if (stops && !open.empty()) open.back().stops = true;
    };
    for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
        while (!open.empty() && !descends(frame, i, open.back().node)) close();
        const DispatchNode& node = frame.nodes[i];
        if (node.row && !open.empty() && node.parent == open.back().node) rows_before(open.back(), *node.row);
        if (node.list && inside_scope(frame, i)) open.push_back({i, 0, order.size(), false});
        if (node.focus && node.focus->is_tab_stop() && inside_scope(frame, i)) {
            order.push_back({*node.focus});
            if (!open.empty()) open.back().stops = true;
        }
    }
    while (!open.empty()) close();
    if (order.empty()) return;
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    const FocusHandle current = focused_.value_or(FocusHandle());
    const auto at = std::find_if(order.begin(), order.end(), [&](const Place& p) { return p.stop == current; });
    // Adding n keeps the remainder from going negative: at place 0 of 4, step -1 gives (0 - 1 + 4)
    // % 4 = 3. When the focus is not in the order, going forward starts at the first place and
    // going back at the last.
    const std::ptrdiff_t next = at == order.end() ? (step > 0 ? 0 : n - 1) : ((at - order.begin()) + step + n) % n;
    const Place& place = order[static_cast<std::size_t>(next)];
    if (place.stop) return set_focus(*place.stop, true);
    // A row not built: its list builds it and focuses it.
    const bool from_end = step < 0;
    // `reach` is stored in this frame, so the frame must outlive the call even if rendered_ is
    // replaced meanwhile.
    const std::shared_ptr<Frame> keep = rendered_;
    // For the run 5 to 10, going forward asks for row 5 and going back for row 9.
    keep->nodes[place.list].list->reach(from_end ? place.end - 1 : place.first, from_end, *this);
}

// `key` is the identity by which focused_list_row finds the list again; `count` covers the rows
// that are not built as well.
void Window::push_list_node(const void* key, std::size_t count, Fn<void(std::size_t row, bool from_end, Window&)> reach) {
    push_dispatch_node({}, std::nullopt);
    next_.nodes.back().list = ListRows{key, count, std::move(reach)};
}

// Must be called with the list's node on top of node_stack_: focus_step counts only rows that are
// direct children of the list.
void Window::push_list_row(std::size_t row) {
    push_dispatch_node({}, std::nullopt);
    next_.nodes.back().row = row;
}

// Picks among the tab stops pushed since the node on top of the stack. A negative index counts
// from the end and the result is clamped: with 3 stops, -1 gives 2, -5 gives 0 and 7 gives 2.
// Without stops row_focus_ is left alone.
bool Window::focus_row_stop(std::ptrdiff_t index) {
    std::vector<FocusHandle> stops;
    for (std::size_t i = node_stack_.back() + 1; i < next_.nodes.size(); ++i) {
        const std::optional<FocusHandle>& focus = next_.nodes[i].focus;
        if (focus && focus->is_tab_stop()) stops.push_back(*focus);
    }
    if (stops.empty()) return false;
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    row_focus_ = stops[static_cast<std::size_t>(std::clamp(index < 0 ? n + index : index, std::ptrdiff_t{0}, n - 1))];
    return true;
}

// Finds the row that holds the focus and how many tab stops precede it there, counted as
// focus_row_stop counts them. With the row at node 7, stops at 8 and 9 and the focus on 9, `stop`
// is 1. Focus on the list's own node gives nothing.
std::optional<Window::FocusedRow> Window::focused_list_row(const void* key) const {
    const Frame& frame = *rendered_;
    const std::optional<std::size_t> focused = node_of(frame, focused_);
    std::optional<std::size_t> child;  // the node below `at` on the way up
    for (std::optional<std::size_t> at = focused; at; child = at, at = frame.nodes[*at].parent) {
        const DispatchNode& node = frame.nodes[*at];
        if (!node.list || node.list->key != key) continue;
        if (!child || !frame.nodes[*child].row) return std::nullopt;
        FocusedRow found{*frame.nodes[*child].row, 0};
        for (std::size_t i = *child + 1; i < *focused; ++i) {
            const std::optional<FocusHandle>& focus = frame.nodes[i].focus;
            if (focus && focus->is_tab_stop()) ++found.stop;
        }
        return found;
    }
    return std::nullopt;
}

bool Window::text_input_focused() const { return focused_input(*rendered_, focused_) != nullptr; }

// Runs when the focus comes to the handle or to a node under it from outside; set_focus does not
// call it for moves within.
Subscription Window::on_focus_in(const FocusHandle& handle, Fn<void(Window&, App&)> cb) {
    return focus_in_.insert(handle.id(), [cb = std::move(cb)](Window& w, App& app) {
        cb(w, app);
        return true;
    });
}

// The counterpart: runs once the focus has left both the handle and what lies under it.
Subscription Window::on_focus_out(const FocusHandle& handle, Fn<void(Window&, App&)> cb) {
    return focus_out_.insert(handle.id(), [cb = std::move(cb)](Window& w, App& app) {
        cb(w, app);
        return true;
    });
}

}  // namespace platform::ui
