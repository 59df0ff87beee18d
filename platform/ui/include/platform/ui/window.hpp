#pragma once
// Windows. A Window draws frames of its root view:
//   1. render the root view to an element tree (views render as updates of their entities);
//   2. request layout and compute it;
//   3. prepaint (canvas prepaint, measurements, state cells, hitboxes);
//   4. hit-test the pointer against this frame's hitboxes;
//   5. paint the scene, then the deferred elements by priority; listeners are registered;
//   6. swap frames: the last frame's elements, listeners and their captures are destroyed
//      and keyed state that no element touched this frame is dropped;
//   7. present.
// Pointer events go to the listeners of the last frame: the capture phase in paint order,
// then the bubble phase back from the front, until a listener stops propagation. Element
// listeners check that their hitbox is hovered; window-wide ones fire wherever the pointer is.
// A drop is delivered to the listeners of its payload type (ExternalPaths for files) like a
// pointer event: drop targets take it while hovered, the deepest first.
//
// Painting also builds the dispatch tree: nodes for elements with a key context, a focus
// handle, key listeners or action listeners. The focus path is the focused node and its
// ancestors; while nothing is focused it is the root view's outermost node. A key press goes to the capture key
// listeners from the root to the focused node, then to the bubble key listeners back up,
// then to the binding that matches on the focus path, whose action is dispatched, and last
// its text to the focused text input (InputHandler) unless a binding handled it. An action
// goes to the capture listeners from the root down, then to the bubble listeners back up;
// the first bubble listener ends it, and the application's listeners run only for an
// action no element handled.
// A refresh() during steps 1-4 schedules one more frame. Notifying an entity that a window's
// last frame rendered as a view refreshes that window.
//
// App::open_window opens one; WindowHandle<V> finds it again by id and fails with
// "window not found" once it has closed. Closing a window frees its frames, its keyed state,
// its root view and the observations scoped to it. A window may be closed from inside one of its
// own events (a listener, a frame step, the close request): the object itself is destroyed only
// on the main loop's next turn, so the dispatch and the platform's handler that delivered the
// event return through a closed window, which draws nothing and takes no more input.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json_value.hpp"
#include "platform/ui/accessibility.hpp"
#include "platform/ui/app.hpp"
#include "platform/ui/element.hpp"
#include "platform/ui/element_id.hpp"
#include "platform/ui/events.hpp"
#include "platform/ui/focus.hpp"
#include "platform/ui/hitbox.hpp"
#include "platform/ui/input_handler.hpp"
#include "platform/ui/key_context.hpp"
#include "platform/ui/layout.hpp"
#include "platform/ui/platform.hpp"
#include "platform/ui/scene.hpp"
#include "platform/ui/scroll.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/window_options.hpp"

namespace platform::ui {

class SvgCache;

class Window {
public:
    Window(detail::AppCore& core, WindowId id, std::unique_ptr<PlatformWindow> platform);
    ~Window();
    Window(const Window&) = delete;

    WindowId id() const { return id_; }

    // Frames.

    // Draws again soon; during a frame, one more frame follows it.
    void refresh();
    void request_animation_frame() { refresh(); }
    // Runs cb at the start of the next frame, and asks for that frame.
    void on_next_frame(Fn<void(Window&, App&)> cb);
    // Draws one frame now. The platform's frame callback calls it; tests call it directly.
    void draw();
    std::uint64_t frame_number() const { return frame_; }
    bool is_drawing() const { return drawing_; }

    // The window.

    void set_title(std::string title);
    const std::string& title() const { return title_; }
    Size viewport_size() const { return platform_->content_size(); }
    float scale_factor() const { return platform_->scale_factor(); }
    // The appearance the window shows: the one chosen for it, else the desktop's.
    Appearance appearance() const;
    // Forces light or dark, or follows the desktop again (System, as windows start).
    void set_appearance(AppearanceChoice choice);
    AppearanceChoice appearance_choice() const { return appearance_choice_; }
    // cb(window, app) runs, inside an update, whenever the appearance the window shows changes,
    // by a new choice or by the desktop; the window draws again after it.
    Subscription observe_appearance(Fn<void(Window&, App&)> cb);
    // The pointer position of the last pointer event, else the platform's.
    Point mouse_position() const { return pointer_.value_or(platform_->pointer_position()); }
    void activate() { platform_->activate(); }
    // Minimises, unless the window was opened as not minimizable.
    void minimize() {
        if (minimizable_) platform_->minimize();
    }
    bool is_minimizable() const { return minimizable_; }
    bool is_movable() const { return movable_; }
    void zoom() { platform_->zoom(); }
    bool is_maximized() const { return platform_->is_maximized(); }
    void toggle_fullscreen() { platform_->toggle_fullscreen(); }
    bool is_fullscreen() const { return platform_->is_fullscreen(); }
    // Closes the window once the current update has ended.
    void remove();
    // Asked, synchronously, when the user presses the window's close button: false keeps
    // the window open. Without one the window closes.
    void on_should_close(Fn<bool(Window&, App&)> cb) { should_close_ = std::move(cb); }
    // What the close button does: asks the should-close callback, then removes the window.
    void request_close();
    // Hands the pointer drag that is in progress to the desktop, to move the window or to
    // resize it from an edge (the title bar and resize edges of frameless windows). A window
    // opened as not movable stays where it is.
    void start_system_move() {
        if (movable_) platform_->start_system_move();
    }
    void start_system_resize(Edge edge) { platform_->start_system_resize(edge); }
    // What a double click on the title bar does: toggling maximised, as Linux desktops do
    // unless their users chose otherwise.
    void perform_title_bar_double_click() { zoom(); }
    // Whether the program draws this window's controls and resize edges (window_chrome.hpp).
    bool is_frameless() const { return platform_->is_frameless(); }
    // How far the window controls stand in from their corner (WindowOptions::window_button_position).
    Point window_button_position() const { return button_position_; }
    // The pixels of one rem, for lengths and text sizes given in rems; 16 unless set.
    float rem_size() const { return rem_size_; }
    void set_rem_size(float px);
    const AnyView& root_view() const { return *root_; }
    // False only while the window is being opened, before its root view is set.
    bool has_root_view() const { return root_.has_value(); }

    // Per-element state, kept while an element with the key keeps being rendered and
    // dropped at the end of the first frame that does not touch it.

    // The entity under the current element id path plus key; init(Window&, Context<T>&) -> T
    // makes it the first time.
    template <class T, class Init>
    Entity<T> use_keyed_state(const ElementId& key, App& app, Init&& init);
    // f(std::optional<S> previous, Window&) -> std::pair<R, S>: returns R, keeps S under the
    // current element id path plus key, or under a whole global id.
    template <class S, class F>
    auto with_element_state(const ElementId& key, F&& f) {
        return element_state_at<S>(ElementIdPath{id_path_, &key}, std::forward<F>(f));
    }
    template <class S, class F>
    auto with_element_state(const GlobalElementId& id, F&& f) {
        return element_state_at<S>(ElementIdPath{id}, std::forward<F>(f));
    }
    FocusHandle keyed_focus_handle(const ElementId& key);
    std::size_t keyed_state_count() const { return keyed_.size() + element_state_.size(); }

    // Observations that end when this window closes: cb(observed, window, app) after each
    // notify of target; returning false ends it.
    template <class W>
    Subscription observe(const Entity<W>& target,
                         std::type_identity_t<Fn<bool(Entity<W>, Window&, App&)>> cb);
    template <class E, class W>
    Subscription subscribe(const Entity<W>& emitter,
                           std::type_identity_t<Fn<void(Entity<W>, const E&, Window&, App&)>> cb);

    // For elements: the state of the frame being built.

    LayoutEngine& layout_engine() { return layout_; }
    TextSystem& text_system() { return text_; }
    // A node's bounds in window coordinates, moved by the offsets in effect.
    Bounds layout_bounds(LayoutId id) const {
        Bounds b = layout_.bounds(id);
        b.origin = b.origin + offsets_.back();
        return b;
    }
    // Moves what is prepainted and painted until the matching pop.
    void push_offset(Point offset) { offsets_.push_back(offsets_.back() + offset); }
    void pop_offset() { offsets_.pop_back(); }
    const TextStyle& text_style() const { return text_styles_.back(); }
    void push_text_style(const TextStyleRefinement& refinement);
    void pop_text_style() { text_styles_.pop_back(); }
    void push_element_id(const ElementId& id) { id_path_.push_back(id); }
    void pop_element_id() { id_path_.pop_back(); }
    const GlobalElementId& element_id_path() const { return id_path_; }
    // Clips what is painted until the matching pop to the bounds, within the current mask.
    void push_content_mask(Bounds mask);
    void pop_content_mask() { masks_.pop_back(); }
    std::optional<Bounds> content_mask() const;
    // The boxes around the element being prepainted, for the keyboard focus to follow: once
    // focus moves by key, or by code after a key, the scroll containers around the newly
    // focused element scroll just enough to show it, the innermost first. A list shows its
    // focused row itself, and the containers around it show that row whole.
    void push_scroll_container(ScrollHandle handle, Bounds visible, bool x, bool y) {
        focus_boxes_.push_back({FocusBox::Kind::Scrolls, visible, std::move(handle), x, y});
    }
    void push_list_view(Bounds visible) { focus_boxes_.push_back({FocusBox::Kind::ListView, visible, std::nullopt}); }
    void push_list_row(Bounds row) { focus_boxes_.push_back({FocusBox::Kind::ListRow, row, std::nullopt}); }
    void pop_focus_box() { focus_boxes_.pop_back(); }
    // From a focusable element's prepaint: where it is this frame.
    void place_focusable(const FocusHandle& handle, Bounds bounds);
    void push_opacity(float opacity) { opacities_.push_back(opacities_.back() * opacity); }
    void pop_opacity() { opacities_.pop_back(); }
    void record_view(EntityId entity) { views_.insert(entity); }
    // Paints paint(Window&, App&) after the whole tree, by priority, with the current ids and
    // text style but no clip and full opacity.
    void defer_paint(int priority, Fn<void(Window&, App&)> paint);

    // Hit testing, during prepaint: a hitbox for bounds, clipped to the content mask.
    HitboxId insert_hitbox(Bounds bounds, bool occlude, std::optional<Cursor> cursor);
    // Hitboxes inserted until the matching pop lie above the window's other hitboxes, and
    // above those of deferred elements of lower priority; like deferred painting, they escape
    // the clips of the elements around them.
    void push_deferred_layer(int priority) { layers_.push_back({priority, std::exchange(masks_, {})}); }
    void pop_deferred_layer() {
        masks_ = std::move(layers_.back().masks);
        layers_.pop_back();
    }
    // Hitboxes inserted until the matching pop belong to an element of hidden visibility: they
    // are never hit, or, when its group's hover shows it, only while that group is hovered.
    void push_hidden(std::optional<HitboxId> shown_with_group) { hidden_.push_back(shown_with_group); }
    void pop_hidden() { hidden_.pop_back(); }
    // Whether the pointer hovers the hitbox (of this frame while painting, else of the last).
    bool is_hovered(HitboxId id) const { return hit_.contains(id); }
    Cursor cursor() const { return hit_.cursor; }

    // Pointer events.

    // A window-wide listener for the last painted frame, registered during paint:
    // cb(event, phase, window, app) runs in both phases wherever the pointer is.
    template <class E>
    void on_mouse_event(Fn<void(const E&, Phase, Window&, App&)> cb);
    // A listener for drops of a payload type, for the last painted frame: window-wide, in
    // both phases, like on_mouse_event.
    void next_drop_listener(TypeId payload, Fn<void(const void*, Phase, Window&, App&)> cb) {
        next_.mouse_listeners.push_back({payload, std::move(cb)});
    }
    // For listeners: ends the event's dispatch after this listener.
    void stop_propagation() { propagate_ = false; }
    // For listeners: marks the event as claimed; later listeners can ask.
    void prevent_default() { default_prevented_ = true; }
    bool default_prevented() const { return default_prevented_; }
    // Delivers an event of the platform window (tests send them the same way).
    void dispatch_input(const InputEvent& event);
    // The element pressed by the left button (its global id) until the button goes up.
    bool is_active(const GlobalElementId& id) const { return active_ == id; }
    void set_active(GlobalElementId id);
    // A press on an element that becomes a click when the release is on it too.
    void set_pending_click(GlobalElementId id, MouseDownEvent down) { pending_clicks_[std::move(id)] = down; }
    std::optional<MouseDownEvent> pending_click(const GlobalElementId& id) const;
    // In-app drags. A source arms one on a left press; it starts once the pointer has moved
    // past a few pixels with the button held, shows preview() at the pointer above
    // everything, and ends at the release, where the hovered drop targets of its type get
    // the value. cancel_drag ends it without a drop.
    void arm_drag(Point at, TypeId type, std::shared_ptr<const void> value,
                  std::shared_ptr<const Fn<AnyView(Window&, App&)>> preview);
    bool is_dragging() const { return drag_ && drag_->view; }
    void cancel_drag();
    // The payload type of the drag over the window, if any (ExternalPaths for files).
    std::optional<TypeId> dragged_type() const { return drag_type_; }
    // The value of the in-app drag under way when it is of type T, else null.
    template <class T>
    const T* dragged_value() const {
        return is_dragging() && drag_->type == type_id<T>() ? static_cast<const T*>(drag_->value.get())
                                                            : nullptr;
    }
    // Named groups of the elements being painted, for group hover.
    void push_group(std::string name, HitboxId hitbox) { groups_.emplace_back(std::move(name), hitbox); }
    void pop_group() { groups_.pop_back(); }
    std::optional<HitboxId> group_hitbox(std::string_view name) const;

    // Draws again after the delay, if the window is still open.
    void refresh_after(Duration delay);
    // How long the pointer rests on an element before its tooltip shows.
    Duration tooltip_delay() const { return tooltip_delay_; }
    void set_tooltip_delay(Duration delay) { tooltip_delay_ = delay; }
    // Paints a view at its content size near the point, inside the window, above everything.
    void paint_overlay_view(const AnyView& view, Point near, App& app);

    // Focus and key dispatch.

    std::optional<FocusHandle> focused() const { return focused_; }
    // Focuses by code: the focus ring shows when the last input came from the keyboard.
    void focus(const FocusHandle& handle) { set_focus(handle, last_input_keyboard_); }
    void blur();
    bool is_focused(const FocusHandle& handle) const { return focused_ == handle; }
    // Whether the handle's element or one inside it (in the last painted frame) has focus.
    bool contains_focused(const FocusHandle& handle) const;
    // Whether focus is keyboard-visible, so that focus rings are drawn.
    bool focus_visible() const { return focused_ && focus_visible_; }
    // Moves focus along the tab stops in paint order, wrapping around; keyboard-visible.
    void focus_next() { focus_step(+1); }
    void focus_prev() { focus_step(-1); }
    // cb(window, app) runs when focus enters (leaves) the handle's element or one inside it,
    // as the last painted frame nests them: leaving runs innermost first, entering outermost
    // first, and a move between two elements inside the handle's changes nothing for it.
    Subscription on_focus_in(const FocusHandle& handle, Fn<void(Window&, App&)> cb);
    Subscription on_focus_out(const FocusHandle& handle, Fn<void(Window&, App&)> cb);
    // Whether the focused element takes typed text (it handles input, InputHandler).
    bool text_input_focused() const;
    // Dispatches from the focused element, or from the element tracking `from`.
    void dispatch_action(const Action& action, std::optional<FocusHandle> from = std::nullopt);
    // The key contexts of the focus path, root first.
    std::vector<KeyContext> context_stack() const;
    // The bindings of an equal action, for showing their keystrokes.
    std::vector<const KeyBinding*> bindings_for(const Action& action) const;

    // For text inputs, during paint: the handler of the handle's text for the frame (see
    // InputHandler); the window hands it text while the handle has focus.
    void handle_input(const FocusHandle& handle, InputHandler handler) {
        next_.input_handlers.emplace_back(handle, std::move(handler));
    }

    // For elements, during paint: a dispatch node inside the current one, until the pop. A
    // focus scope is a modal layer's: while the last painted scope is in the frame, key
    // events, keyboard clicks, bindings and typed text go no further than it when focus lies
    // outside it (they start at the scope instead), and Tab steps only through its tab stops.
    // Bindings of its ancestors' contexts and the application's listeners still apply.
    void push_dispatch_node(KeyContext context, std::optional<FocusHandle> focus, bool focus_scope = false);
    void pop_dispatch_node() { node_stack_.pop_back(); }
    // For lists that build only some of their rows (list.hpp), during paint: the node of a list
    // of `count` rows, known from frame to frame by `key`, and inside it the nodes of the rows it
    // built, in row order; each ends with pop_dispatch_node. Tab and Shift+Tab step through the
    // rows as if every row were built: a step onto a row that is not reaches it with
    // reach(row, from_end, window), and the list builds it and calls focus_row_stop.
    void push_list_node(const void* key, std::size_t count,
                        Fn<void(std::size_t row, bool from_end, Window&)> reach);
    void push_list_row(std::size_t row);
    // Inside a row's node, after its children: focuses, keyboard-visible, the row's tab stop
    // `index` (from the end when negative; the nearest when past them) once the frame is drawn.
    // False when the row has no tab stop.
    bool focus_row_stop(std::ptrdiff_t index);
    // The row of the list `key` that holds the focused element in the last painted frame, and
    // how many of the row's tab stops come before that element.
    struct FocusedRow {
        std::size_t row = 0;
        std::size_t stop = 0;
    };
    std::optional<FocusedRow> focused_list_row(const void* key) const;
    // Listeners on the current dispatch node: cb(event, phase, window, app).
    template <class E>
    void on_key_event(Fn<void(const E&, Phase, Window&, App&)> cb);
    void on_action(TypeId action, Fn<void(const Action&, Phase, Window&, App&)> cb);

    // Painting.

    void paint_quad(Quad quad);
    void paint_shadows(Bounds bounds, Corners<float> radii, const std::vector<BoxShadow>& shadows);
    void paint_glyphs(GlyphRun run);
    void paint_sprite(MonoSprite sprite);
    // dest: the image's rectangle; clip: the visible limit (none: all of dest).
    void paint_image(Bounds dest, std::optional<Bounds> clip, Corners<float> radii,
                     std::shared_ptr<const Image> image, bool grayscale = false);
    void paint_path(Path path, Hsla color);
    // Platform surfaces do not exist on this platform: the monitor paints images.
    bool paint_surface() { return false; }
    // An SVG asset rasterised at a device size, cached per (path, size) within
    // svg_cache_budget bytes, least recently used first out; none when the asset is missing or
    // broken.
    std::shared_ptr<const Image> svg_raster(App& app, const std::string& path, std::uint32_t w,
                                            std::uint32_t h);
    static constexpr std::uint64_t svg_cache_budget = 16 << 20;
    std::uint64_t svg_cache_bytes() const;

    // Accessibility, during paint: a node for the element being painted, open until the pop.
    void push_accessibility_node(const AccessibilityProps& props, Bounds bounds, std::optional<FocusHandle> focus) {
        next_accessibility_.push(props, bounds, focus, focus && is_focused(*focus));
    }
    void pop_accessibility_node() { next_accessibility_.pop(); }
    // A text painted inside the open node (outside every node when none is open).
    void add_accessible_text(AccessibleText text) { next_accessibility_.add_text(std::move(text)); }
    // The accessibility tree of the last painted frame, which the platform window exposes.
    const std::shared_ptr<const AccessibilityTree>& accessibility_tree() const { return accessibility_; }

    // Inspection.

    const Scene& scene() const { return scene_; }
    // The element tree of the last frame, while dumps are on: per element its kind, global
    // id, bounds [x, y, w, h], key style and text, with its children.
    const base::JsonValue& dump() const { return dump_; }
    void set_dump_enabled(bool on) { dump_enabled_ = on; }
    void begin_dump(std::string_view kind, const Bounds& bounds, const Style* style);
    void dump_text(std::string_view text);
    // The listener names of the element being dumped ("click", "mouse_down:left", ...).
    void dump_listeners(const std::vector<std::string>& names);
    // The key context and focus handle of the element being dumped.
    void dump_focus(const KeyContext& context, std::optional<FocusHandle> focus);
    // The accessibility properties of the element being dumped: role, label, description,
    // the states set and the value, under "accessibility".
    void dump_accessibility(const AccessibilityProps& props);
    void end_dump();
    std::size_t frame_requests() const { return frame_requests_; }
    PlatformWindow& platform_window() { return *platform_; }

    // Called by the application.
    void set_root(AnyView root) { root_.emplace(std::move(root)); }
    // The options that the window itself keeps: the button position, movable, minimizable.
    void apply_options(const WindowOptions& options);
    void entity_notified(EntityId entity);
    void close_now();

private:
    struct Keyed {
        AnyEntity entity;
        std::uint64_t touched;
    };
    struct ElementState {
        std::unique_ptr<detail::AnyBox> box;
        TypeId type;
        std::uint64_t touched;
    };

    template <class S, class F>
    auto element_state_at(const ElementIdPath& path, F&& f);
    Subscription keep_scoped(Subscription subscription);
    void end_frame();

    detail::AppCore& core_;
    WindowId id_;
    std::unique_ptr<PlatformWindow> platform_;
    std::optional<AnyView> root_;
    std::string title_;
    std::uint64_t frame_ = 0;
    float rem_size_ = 16;
    Point button_position_{12, 12};
    bool movable_ = true;
    bool minimizable_ = true;
    AppearanceChoice appearance_choice_ = AppearanceChoice::System;
    bool drawing_ = false;
    bool closed_ = false;
    bool refresh_during_draw_ = false;
    std::size_t frame_requests_ = 0;
    std::vector<Fn<void(Window&, App&)>> next_frame_;

    LayoutEngine layout_;
    TextSystem text_;
    Scene scene_;
    std::set<EntityId> views_;
    std::set<EntityId> rendered_views_;
    std::vector<TextStyle> text_styles_;
    GlobalElementId id_path_;
    std::vector<Bounds> masks_;
    std::vector<float> opacities_{1.f};
    std::vector<Point> offsets_{Point{}};
    std::unordered_map<GlobalElementId, Keyed, GlobalElementIdHash, GlobalElementIdEqual> keyed_;
    std::unordered_map<GlobalElementId, ElementState, GlobalElementIdHash, GlobalElementIdEqual> element_state_;
    std::unique_ptr<SvgCache> svgs_;
    std::map<std::uint64_t, Subscription> scoped_;
    detail::CallbackSet<int, Fn<bool(Window&, App&)>> appearance_observers_;
    void appearance_changed();
    Appearance last_appearance_;
    std::uint64_t next_scoped_ = 0;
    bool dump_enabled_ = false;
    base::JsonValue dump_;
    std::vector<base::JsonValue> dump_stack_;
    struct DeferredPaint {
        int priority;
        GlobalElementId ids;
        TextStyle text;
        Point offset;
        std::size_t node;
        Fn<void(Window&, App&)> paint;
    };
    std::vector<DeferredPaint> deferred_;
    void paint_deferred(App& app);

    struct Listener {
        TypeId event;
        Fn<void(const void*, Phase, Window&, App&)> cb;
    };
    struct ActionListener {
        TypeId action;
        Fn<void(const Action&, Phase, Window&, App&)> cb;
    };
    // A list's node (push_list_node).
    struct ListRows {
        const void* key = nullptr;
        std::size_t count = 0;
        Fn<void(std::size_t, bool, Window&)> reach;
    };
    struct DispatchNode {
        std::optional<std::size_t> parent;
        KeyContext context;
        std::optional<FocusHandle> focus;
        std::vector<Listener> key_listeners;
        std::vector<ActionListener> action_listeners;
        bool focus_scope = false;
        std::optional<ListRows> list;
        std::optional<std::size_t> row;  // a list row's node
    };
    // What one painted frame holds. The listeners refer to the tree's elements, so they go
    // first; dispatch keeps the frame alive while a listener draws the next one.
    struct Frame {
        AnyElement tree;
        std::vector<AnyElement> overlays;
        std::vector<Hitbox> hitboxes;
        std::vector<Listener> mouse_listeners;
        std::vector<DispatchNode> nodes;
        std::vector<std::pair<FocusHandle, InputHandler>> input_handlers;
    };
    // The focused text input's handler in the frame, if any.
    static InputHandler* focused_input(Frame& frame, std::optional<FocusHandle> focused);
    // The node that tracks the handle in the frame, if any.
    static std::optional<std::size_t> node_of(const Frame& frame, const std::optional<FocusHandle>& handle);
    // The topmost focus scope of the frame, if any, and whether a node lies inside it.
    static std::optional<std::size_t> focus_scope_of(const Frame& frame);
    static bool inside_scope(const Frame& frame, std::size_t node);
    void dispatch_input_method(const InputMethodEvent& event);
    template <class E>
    void dispatch_mouse(const E& event);
    template <class E>
    void dispatch_key(const E& event);
    void run_mouse_listeners(TypeId type, const void* event);
    void update_hover();
    std::vector<std::size_t> focus_path(const Frame& frame, std::optional<FocusHandle> from) const;
    bool dispatch_action_on(const Frame& frame, const std::vector<std::size_t>& path, const Action& action);
    void set_focus(std::optional<FocusHandle> handle, bool visible);
    // The handles around the handle's element in the last painted frame, its own first.
    std::vector<FocusHandle> focus_chain(std::optional<FocusHandle> handle) const;
    void focus_step(int step);
    // Whether the node lies inside the other one (or is it).
    static bool descends(const Frame& frame, std::size_t node, std::size_t ancestor);
    struct FocusBox {
        enum class Kind { Scrolls, ListView, ListRow } kind;
        Bounds box;
        std::optional<ScrollHandle> handle;  // a container's
        bool x = false, y = false;           // the axes a container scrolls
    };
    std::vector<FocusBox> focus_boxes_;  // around the element being prepainted
    std::optional<FocusHandle> reveal_;               // moved to by key and not shown yet
    std::optional<FocusHandle> row_focus_;  // focus_row_stop's, for the end of the frame
    std::shared_ptr<Frame> rendered_ = std::make_shared<Frame>();  // the last painted frame
    Frame next_;                                                   // the frame being built
    std::vector<std::size_t> node_stack_;
    std::optional<FocusHandle> focused_;
    bool focus_visible_ = false;
    bool last_input_keyboard_ = false;
    detail::CallbackSet<std::uint64_t, Fn<bool(Window&, App&)>> focus_in_, focus_out_;
    void dispatch_file_drag(const FileDragEvent& event);
    struct Drag {
        Point start;
        TypeId type;
        std::shared_ptr<const void> value;
        std::shared_ptr<const Fn<AnyView(Window&, App&)>> preview;
        std::optional<AnyView> view;  // once started
    };
    std::optional<Drag> drag_;
    Fn<bool(Window&, App&)> should_close_;
    std::optional<TypeId> drag_type_;
    struct DeferredLayer {
        int priority;
        std::vector<Bounds> masks;  // of the elements around it, back at the pop
    };
    std::vector<DeferredLayer> layers_;
    std::vector<std::optional<HitboxId>> hidden_;
    Duration tooltip_delay_ = std::chrono::milliseconds(500);
    std::deque<Style> overlay_styles_;  // the layout engine keeps pointers to them
    HitTest hit_;
    HitboxId next_hitbox_ = 1;
    std::optional<Point> pointer_;
    bool propagate_ = true;
    bool default_prevented_ = false;
    std::optional<GlobalElementId> active_;
    std::map<GlobalElementId, MouseDownEvent> pending_clicks_;
    std::optional<MouseDownEvent> last_down_;
    Instant last_down_time_{};
    std::vector<std::pair<std::string, HitboxId>> groups_;
    AccessibilityTree next_accessibility_;
    std::shared_ptr<const AccessibilityTree> accessibility_ = std::make_shared<const AccessibilityTree>();
};

// ---- handles

inline Result<void> AnyWindowHandle::update_any(App& app, Fn<void(Window&, App&)> step) const {
    Window* window = app.find_window(id_);
    if (!window) return std::unexpected(UiError::WindowNotFound);
    app.update([&](App& a) { step(*window, a); });
    return {};
}

template <class V>
template <class F>
auto WindowHandle<V>::update(App& app, F&& f) const {
    using R = decltype(f(std::declval<V&>(), std::declval<Window&>(), std::declval<Context<V>&>()));
    Window* window = app.find_window(id());
    if (!window) return Result<R>(std::unexpected(UiError::WindowNotFound));
    auto root = window->root_view().entity().template downcast<V>();
    if (!root) detail::fatal("window root is not a view of type ", type_name<V>());
    if constexpr (std::is_void_v<R>) {
        app.update(*root, [&](V& v, Context<V>& cx) { f(v, *window, cx); });
        return Result<R>();
    } else {
        return Result<R>(app.update(*root, [&](V& v, Context<V>& cx) { return f(v, *window, cx); }));
    }
}

template <class V, class Build>
Result<WindowHandle<V>> App::open_window(const WindowOptions& options, Build&& build) {
    Window& window = create_window(options);
    Entity<V> root = update([&](App& app) { return build(window, app); });
    window.set_root(AnyView(root));
    window.refresh();
    return WindowHandle<V>(window.id());
}

// ---- templates

template <class E>
void Window::on_key_event(Fn<void(const E&, Phase, Window&, App&)> cb) {
    next_.nodes[node_stack_.back()].key_listeners.push_back(
        {type_id<E>(), [cb = std::move(cb)](const void* event, Phase phase, Window& w, App& app) {
             cb(*static_cast<const E*>(event), phase, w, app);
         }});
}

template <class E>
void Window::on_mouse_event(Fn<void(const E&, Phase, Window&, App&)> cb) {
    next_.mouse_listeners.push_back(
        {type_id<E>(), [cb = std::move(cb)](const void* event, Phase phase, Window& w, App& app) {
             cb(*static_cast<const E*>(event), phase, w, app);
         }});
}

template <class V>
AnyElement AnyView::render_as(const AnyEntity& entity, Window& window, App& app) {
    auto view = entity.downcast<V>();
    if (!view) detail::fatal("view rendered as the wrong type: ", type_name<V>());
    window.record_view(entity.entity_id());
    return app.update(*view, [&](V& v, Context<V>& cx) { return AnyElement(v.render(window, cx)); });
}

template <class T, class Init>
Entity<T> Window::use_keyed_state(const ElementId& key, App& app, Init&& init) {
    const ElementIdPath at{id_path_, &key};
    auto found = keyed_.find(at);
    if (found != keyed_.end()) {
        auto entity = found->second.entity.template downcast<T>();
        if (!entity) detail::fatal("keyed state used as another type: ", type_name<T>());
        found->second.touched = frame_;
        return *entity;
    }
    GlobalElementId path = at.to_global();
    Entity<T> entity = app.new_entity<T>([&](Context<T>& cx) { return init(*this, cx); });
    keyed_.emplace(std::move(path), Keyed{entity, frame_});
    return entity;
}

template <class S, class F>
auto Window::element_state_at(const ElementIdPath& at, F&& f) {
    std::optional<S> previous;
    // The entry stays in place (the table keeps its address), emptied while f runs, so a
    // nested call on the same id finds no state, as if this one had not begun.
    ElementState* slot = nullptr;
    std::optional<GlobalElementId> fresh;  // the id of an entry still to make
    auto found = element_state_.find(at);
    if (found != element_state_.end()) {
        slot = &found->second;
        if (slot->box) {
            if (slot->type != type_id<S>()) detail::fatal("element state used as another type: ", type_name<S>());
            previous.emplace(std::move(detail::unbox<S>(*slot->box)));
            slot->box.reset();
        }
    } else {
        fresh = at.to_global();
    }
    auto [result, next] = f(std::move(previous), *this);
    if (!slot) slot = &element_state_[std::move(*fresh)];
    *slot = ElementState{std::make_unique<detail::Box<S>>(std::move(next)), type_id<S>(), frame_};
    return result;
}

template <class W>
Subscription Window::observe(const Entity<W>& target,
                             std::type_identity_t<Fn<bool(Entity<W>, Window&, App&)>> cb) {
    return keep_scoped(core_.app().template observe<W>(
        target, [id = id_, cb = std::move(cb)](Entity<W> observed, App& app) -> bool {
            Window* window = app.find_window(id);
            return window && cb(std::move(observed), *window, app);
        }));
}

template <class E, class W>
Subscription Window::subscribe(const Entity<W>& emitter,
                               std::type_identity_t<Fn<void(Entity<W>, const E&, Window&, App&)>> cb) {
    return keep_scoped(core_.app().template subscribe<E, W>(
        emitter, [id = id_, cb = std::move(cb)](Entity<W> source, const E& event, App& app) {
            if (Window* window = app.find_window(id)) cb(std::move(source), event, *window, app);
        }));
}

template <class T>
template <class W, class F>
Subscription Context<T>::observe_in(const Entity<W>& target, Window& window, F f) {
    return window.observe<W>(target, [self = self_, f = std::move(f)](Entity<W> observed, Window& w,
                                                                      App& app) mutable {
        return self.update(app, [&](T& record, Context<T>& cx) { f(record, observed, w, cx); })
            .has_value();
    });
}

template <class T>
template <class E, class W, class F>
Subscription Context<T>::subscribe_in(const Entity<W>& emitter, Window& window, F f) {
    return window.subscribe<E, W>(emitter, [self = self_, f = std::move(f)](
                                               Entity<W> source, const E& event, Window& w,
                                               App& app) mutable {
        (void)self.update(app, [&](T& record, Context<T>& cx) { f(record, source, event, w, cx); });
    });
}

}  // namespace platform::ui
