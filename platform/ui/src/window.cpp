#include "platform/ui/window.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/ui/anchored.hpp"
#include "platform/ui/svg_raster.hpp"

namespace platform::ui {

namespace {

base::JsonValue number(float v) { return base::JsonValue::number(static_cast<double>(v)); }

base::JsonValue color_json(Hsla c) {
    return base::JsonArray{number(c.h), number(c.s), number(c.l), number(c.a)};
}

const char* cursor_name(Cursor c) {
    switch (c) {
        case Cursor::Arrow: return "arrow";
        case Cursor::PointingHand: return "pointing_hand";
        case Cursor::ResizeLeftRight: return "resize_left_right";
        case Cursor::Crosshair: return "crosshair";
        case Cursor::OpenHand: return "open_hand";
        case Cursor::IBeam: return "ibeam";
        case Cursor::ResizeUpDown: return "resize_up_down";
        case Cursor::ResizeUpLeftDownRight: return "resize_up_left_down_right";
        case Cursor::ResizeUpRightDownLeft: return "resize_up_right_down_left";
    }
    return "arrow";
}

}  // namespace

Window::Window(detail::AppCore& core, WindowId id, std::unique_ptr<PlatformWindow> platform)
    : core_(core), id_(id), platform_(std::move(platform)), last_appearance_(platform_->appearance()) {
    platform_->set_callbacks([this] { draw(); }, [this] { request_close(); }, [this] { appearance_changed(); });
    platform_->set_input_handler([this](const InputEvent& event) { dispatch_input(event); });
}

Window::~Window() = default;

void Window::refresh() {
    if (drawing_) {
        refresh_during_draw_ = true;
        return;
    }
    ++frame_requests_;
    platform_->request_frame();
}

void Window::on_next_frame(Fn<void(Window&, App&)> cb) {
    next_frame_.push_back(std::move(cb));
    refresh();
}

void Window::draw() {
    if (drawing_ || !root_) return;
    App& app = core_.app();
    app.update([&](App&) {
        drawing_ = true;
        refresh_during_draw_ = false;
        ++frame_;
        auto callbacks = std::move(next_frame_);
        next_frame_.clear();
        for (auto& cb : callbacks) cb(*this, app);

        views_.clear();
        layout_.clear();
        layout_.set_rem_size(rem_size_);
        scene_.clear();
        text_styles_.assign(1, TextStyle{});
        id_path_.clear();
        masks_.clear();
        opacities_.assign(1, 1.f);
        offsets_.assign(1, Point{});
        dump_stack_.clear();
        dump_ = base::JsonValue();
        next_ = Frame{};
        overlay_styles_.clear();
        next_.nodes.push_back(DispatchNode{});  // the root
        node_stack_.assign(1, 0);
        layers_.clear();
        groups_.clear();

        AnyElement tree(AnyView(*root_).into_element());
        LayoutId root = tree.request_layout(*this, app);
        layout_.compute(root, viewport_size());
        tree.prepaint(*this, app);
        hit_ = hit_test(next_.hitboxes, mouse_position());
        platform_->set_cursor(hit_.cursor);
        tree.paint(*this, app);
        if (is_dragging()) {
            defer_paint(std::numeric_limits<int>::max(), [view = *drag_->view, at = mouse_position()](Window& w, App& a) {
                w.paint_overlay_view(view, at, a);
            });
        }
        paint_deferred(app);
        next_accessibility_.finish();
        accessibility_ = std::make_shared<const AccessibilityTree>(std::exchange(next_accessibility_, {}));

        next_.tree = std::move(tree);
        rendered_ = std::make_shared<Frame>(std::move(next_));  // the previous frame goes here
        next_ = Frame{};
        rendered_views_ = views_;
        end_frame();
        drawing_ = false;
    });
    platform_->present(scene_);
    InputHandler* input = focused_input(*rendered_, focused_);
    platform_->set_text_input(input ? std::optional(input->caret) : std::nullopt);
    platform_->update_accessibility(accessibility_);
    if (refresh_during_draw_) {
        refresh_during_draw_ = false;
        refresh();
    }
}

void Window::refresh_after(Duration delay) {
    core_.dispatcher()->post_after(delay, [core = core_.weak_self(), id = id_] {
        auto live = core.lock();
        if (!live) return;
        if (Window* window = live->app().find_window(id)) window->refresh();
    });
}

void Window::paint_overlay_view(const AnyView& view, Point near, App& app) {
    // An absolute child of a free root takes its content size.
    Style& root_style = overlay_styles_.emplace_back();
    root_style.width = px(0);
    root_style.height = px(0);
    AnyElement element = AnyView(view).into_element();
    const LayoutId child = element.request_layout(*this, app);
    const LayoutId root = layout_.add_node(root_style, {child});
    layout_.compute(root, viewport_size());
    const Bounds laid = layout_.bounds(child);
    const Point at = place_anchored(near, laid.size, Corner::TopLeft, AnchoredFit::SnapToWindow, viewport_size());
    const bool dumping = std::exchange(dump_enabled_, false);
    push_offset(at - laid.origin);
    element.prepaint(*this, app);
    element.paint(*this, app);
    pop_offset();
    dump_enabled_ = dumping;
    next_.overlays.push_back(std::move(element));
}

HitboxId Window::insert_hitbox(Bounds bounds, bool occlude, std::optional<Cursor> cursor) {
    if (auto mask = content_mask()) bounds = bounds.intersect(*mask);
    const HitboxId id = next_hitbox_++;
    std::optional<int> layer;
    if (!layers_.empty()) layer = layers_.back();
    next_.hitboxes.push_back({id, bounds, occlude, cursor, layer});
    return id;
}

std::optional<HitboxId> Window::group_hitbox(std::string_view name) const {
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return std::nullopt;
}

std::optional<MouseDownEvent> Window::pending_click(const GlobalElementId& id) const {
    auto found = pending_clicks_.find(id);
    if (found == pending_clicks_.end()) return std::nullopt;
    return found->second;
}

void Window::set_active(GlobalElementId id) {
    active_ = std::move(id);
    refresh();
}

void Window::dispatch_input(const InputEvent& event) {
    std::visit(
        [&](const auto& e) {
            using E = std::remove_cvref_t<decltype(e)>;
            if constexpr (std::is_same_v<E, KeyDownEvent> || std::is_same_v<E, KeyUpEvent>) {
                dispatch_key(e);
            } else if constexpr (std::is_same_v<E, FileDragEvent>) {
                dispatch_file_drag(e);
            } else if constexpr (std::is_same_v<E, InputMethodEvent>) {
                dispatch_input_method(e);
            } else {
                dispatch_mouse(e);
            }
        },
        event);
}

void Window::update_hover() {
    HitTest now = hit_test(rendered_->hitboxes, *pointer_);
    const bool changed = now.hovered != hit_.hovered;
    hit_ = std::move(now);
    platform_->set_cursor(hit_.cursor);
    if (changed) refresh();
}

template <class E>
void Window::dispatch_mouse(const E& input) {
    E event = input;
    pointer_ = event.position;
    if constexpr (std::is_same_v<E, MouseDownEvent>) {
        const Instant now = core_.app().now();
        const bool repeat = last_down_ && last_down_->button == event.button &&
                            now - last_down_time_ <= platform_->double_click_interval() &&
                            std::hypot(event.position.x - last_down_->position.x,
                                       event.position.y - last_down_->position.y) <= platform_->double_click_distance();
        event.click_count = repeat ? last_down_->click_count + 1 : 1;
        last_down_ = event;
        last_down_time_ = now;
    } else if constexpr (std::is_same_v<E, MouseUpEvent>) {
        event.click_count = last_down_ ? last_down_->click_count : 1;
    }
    if constexpr (!std::is_same_v<E, MouseMoveEvent>) last_input_keyboard_ = false;
    update_hover();
    if constexpr (std::is_same_v<E, MouseMoveEvent>) {
        constexpr float kDragThreshold = 3;
        if (drag_ && !drag_->view && event.pressed_button == MouseButton::left() &&
            std::hypot(event.position.x - drag_->start.x, event.position.y - drag_->start.y) > kDragThreshold) {
            drag_->view = core_.app().update([&](App& app) { return (*drag_->preview)(*this, app); });
            drag_type_ = drag_->type;
        }
        if (is_dragging()) refresh();
    }
    if constexpr (std::is_same_v<E, MouseUpEvent>) {
        if (is_dragging()) {
            Drag drag = std::move(*drag_);
            cancel_drag();
            core_.app().update([&](App&) { run_mouse_listeners(drag.type, drag.value.get()); });
            return;
        }
        drag_.reset();
    }
    core_.app().update([&](App&) { run_mouse_listeners(type_id<E>(), &event); });
    if constexpr (std::is_same_v<E, MouseUpEvent>) {
        pending_clicks_.clear();
        if (active_) {
            active_.reset();
            refresh();
        }
    }
}

void Window::arm_drag(Point at, TypeId type, std::shared_ptr<const void> value,
                      std::shared_ptr<const Fn<AnyView(Window&, App&)>> preview) {
    drag_ = Drag{at, type, std::move(value), std::move(preview), std::nullopt};
}

void Window::cancel_drag() {
    if (is_dragging()) refresh();
    drag_.reset();
    drag_type_.reset();
}

void Window::dispatch_file_drag(const FileDragEvent& event) {
    using Stage = FileDragEvent::Stage;
    const std::optional<TypeId> before = drag_type_;
    if (event.stage != Stage::Left) pointer_ = event.position;
    drag_type_ = event.stage == Stage::Entered || event.stage == Stage::Moved ? std::optional(type_id<ExternalPaths>())
                                                                              : std::nullopt;
    if (pointer_) update_hover();
    if (drag_type_ != before) refresh();
    if (event.stage != Stage::Dropped) return;
    core_.app().update([&](App&) { run_mouse_listeners(type_id<ExternalPaths>(), &event.paths); });
}

void Window::run_mouse_listeners(TypeId type, const void* event) {
    App& app = core_.app();
    propagate_ = true;
    default_prevented_ = false;
    std::shared_ptr<Frame> frame = rendered_;
    for (Listener& l : frame->mouse_listeners) {
        if (!propagate_) break;
        if (l.event == type) l.cb(event, Phase::Capture, *this, app);
    }
    auto& listeners = frame->mouse_listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend() && propagate_; ++it) {
        if (it->event == type) it->cb(event, Phase::Bubble, *this, app);
    }
}

template <class E>
void Window::dispatch_key(const E& event) {
    last_input_keyboard_ = true;
    std::shared_ptr<Frame> frame = rendered_;
    const std::vector<std::size_t> path = focus_path(*frame, std::nullopt);
    core_.app().update([&](App& app) {
        propagate_ = true;
        default_prevented_ = false;
        auto run = [&](std::size_t node, Phase phase) {
            for (Listener& l : frame->nodes[node].key_listeners) {
                if (!propagate_) return;
                if (l.event == type_id<E>()) l.cb(&event, phase, *this, app);
            }
        };
        for (auto it = path.begin(); it != path.end() && propagate_; ++it) run(*it, Phase::Capture);
        for (auto it = path.rbegin(); it != path.rend() && propagate_; ++it) run(*it, Phase::Bubble);
        if constexpr (std::is_same_v<E, KeyDownEvent>) {
            if (!propagate_) return;
            std::vector<KeyContext> contexts;
            for (std::size_t node : path) contexts.push_back(frame->nodes[node].context);
            if (const KeyBinding* binding = app.keymap().match(event.keystroke, contexts)) {
                std::unique_ptr<Action> action = binding->action().boxed_clone();
                if (dispatch_action_on(*frame, path, *action) || app.dispatch_app_action(*action)) return;
            }
            InputHandler* input = focused_input(*frame, focused_);
            if (input && event.key_char && input->insert_text) input->insert_text(*event.key_char, *this, app);
        }
    });
}

InputHandler* Window::focused_input(Frame& frame, std::optional<FocusHandle> focused) {
    if (!focused) return nullptr;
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
        if (!event.commit.empty() && input->insert_text) input->insert_text(event.commit, *this, app);
        if (input->set_composition) input->set_composition(event.composition, *this, app);
    });
}

std::vector<std::size_t> Window::focus_path(const Frame& frame, std::optional<FocusHandle> from) const {
    if (!from) from = focused_;
    std::optional<std::size_t> node;
    if (from) {
        for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
            if (frame.nodes[i].focus == from) node = i;
        }
    }
    std::vector<std::size_t> path;
    if (frame.nodes.empty()) return path;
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

bool Window::dispatch_action_on(const Frame& frame, const std::vector<std::size_t>& path, const Action& action) {
    App& app = core_.app();
    propagate_ = true;
    for (std::size_t node : path) {
        for (const ActionListener& l : frame.nodes[node].action_listeners) {
            if (!propagate_) return true;
            if (l.action == action.type()) l.cb(action, Phase::Capture, *this, app);
        }
    }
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

void Window::dispatch_action(const Action& action, std::optional<FocusHandle> from) {
    std::shared_ptr<Frame> frame = rendered_;
    const std::vector<std::size_t> path = focus_path(*frame, from);
    std::unique_ptr<Action> owned = action.boxed_clone();
    core_.app().update([&](App& app) {
        if (!dispatch_action_on(*frame, path, *owned)) app.dispatch_app_action(*owned);
    });
}

std::vector<KeyContext> Window::context_stack() const {
    std::vector<KeyContext> contexts;
    for (std::size_t node : focus_path(*rendered_, std::nullopt)) contexts.push_back(rendered_->nodes[node].context);
    return contexts;
}

std::vector<const KeyBinding*> Window::bindings_for(const Action& action) const {
    return core_.app().keymap().bindings_for(action);
}

void Window::push_dispatch_node(KeyContext context, std::optional<FocusHandle> focus) {
    next_.nodes.push_back(DispatchNode{node_stack_.back(), std::move(context), focus, {}, {}});
    node_stack_.push_back(next_.nodes.size() - 1);
}

void Window::on_action(TypeId action, Fn<void(const Action&, Phase, Window&, App&)> cb) {
    next_.nodes[node_stack_.back()].action_listeners.push_back({action, std::move(cb)});
}

bool Window::contains_focused(const FocusHandle& handle) const {
    if (!focused_) return false;
    for (std::size_t node : focus_path(*rendered_, std::nullopt)) {
        if (rendered_->nodes[node].focus == handle) return true;
    }
    return false;
}

void Window::set_focus(std::optional<FocusHandle> handle, bool visible) {
    const bool same = handle == focused_;
    focus_visible_ = visible;
    refresh();
    if (same) return;
    const std::vector<FocusHandle> before = focus_chain(focused_), after = focus_chain(handle);
    focused_ = handle;
    auto holds = [](const std::vector<FocusHandle>& chain, const FocusHandle& h) {
        return std::find(chain.begin(), chain.end(), h) != chain.end();
    };
    core_.app().update([&](App& app) {
        for (const FocusHandle& h : before) {
            if (!holds(after, h)) focus_out_.call(h.id(), [&](auto& cb) { return cb(*this, app); });
        }
        for (auto it = after.rbegin(); it != after.rend(); ++it) {
            if (!holds(before, *it)) focus_in_.call(it->id(), [&](auto& cb) { return cb(*this, app); });
        }
    });
}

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

void Window::focus_step(int step) {
    std::vector<FocusHandle> stops;
    for (const DispatchNode& node : rendered_->nodes) {
        if (node.focus && node.focus->is_tab_stop()) stops.push_back(*node.focus);
    }
    if (stops.empty()) return;
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    auto at = std::find(stops.begin(), stops.end(), focused_.value_or(FocusHandle()));
    std::ptrdiff_t next = at == stops.end() ? (step > 0 ? 0 : n - 1) : ((at - stops.begin()) + step + n) % n;
    set_focus(stops[static_cast<std::size_t>(next)], true);
}

Subscription Window::on_focus_in(const FocusHandle& handle, Fn<void(Window&, App&)> cb) {
    return focus_in_.insert(handle.id(), [cb = std::move(cb)](Window& w, App& app) {
        cb(w, app);
        return true;
    });
}

Subscription Window::on_focus_out(const FocusHandle& handle, Fn<void(Window&, App&)> cb) {
    return focus_out_.insert(handle.id(), [cb = std::move(cb)](Window& w, App& app) {
        cb(w, app);
        return true;
    });
}

void Window::defer_paint(int priority, Fn<void(Window&, App&)> paint) {
    deferred_.push_back({priority, id_path_, text_style(), offsets_.back(), node_stack_.back(), std::move(paint)});
}

void Window::paint_deferred(App& app) {
    // Deferred elements may defer more; those follow in the same order.
    while (!deferred_.empty()) {
        auto batch = std::move(deferred_);
        deferred_.clear();
        std::stable_sort(batch.begin(), batch.end(),
                         [](const DeferredPaint& a, const DeferredPaint& b) { return a.priority < b.priority; });
        for (DeferredPaint& d : batch) {
            id_path_ = std::move(d.ids);
            text_styles_.assign(1, std::move(d.text));
            masks_.clear();
            opacities_.assign(1, 1.f);
            offsets_.assign(1, d.offset);
            node_stack_.assign(1, d.node);
            d.paint(*this, app);
        }
    }
    id_path_.clear();
    text_styles_.assign(1, TextStyle{});
    offsets_.assign(1, Point{});
}

void Window::end_frame() {
    std::erase_if(keyed_, [&](const auto& entry) { return entry.second.touched != frame_; });
    std::erase_if(element_state_, [&](const auto& entry) { return entry.second.touched != frame_; });
    text_.end_frame();
}

Subscription Window::observe_appearance(Fn<void(Window&, App&)> cb) {
    return appearance_observers_.insert(0, [cb = std::move(cb)](Window& w, App& app) {
        cb(w, app);
        return true;
    });
}

void Window::appearance_changed() {
    // Desktops report palette and theme changes that leave light or dark as it was.
    if (platform_->appearance() == last_appearance_) return;
    last_appearance_ = platform_->appearance();
    core_.app().update([&](App& app) {
        appearance_observers_.call(0, [&](auto& cb) { return cb(*this, app); });
    });
    refresh();
}

void Window::set_rem_size(float px) {
    if (px == rem_size_) return;
    rem_size_ = px;
    refresh();
}

void Window::set_title(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    platform_->set_title(title_);
}

void Window::remove() {
    core_.app().defer([id = id_](App& app) { app.close_window(id); });
}

void Window::request_close() {
    bool close = true;
    if (should_close_) close = core_.app().update([&](App& app) { return should_close_(*this, app); });
    if (close) remove();
}

void Window::close_now() {
    platform_->close();
    rendered_ = std::make_shared<Frame>();
    next_ = Frame{};
    focus_in_ = {};
    focus_out_ = {};
    should_close_ = nullptr;
    scoped_.clear();
    appearance_observers_ = {};
    keyed_.clear();
    element_state_.clear();
    next_frame_.clear();
    root_.reset();
}

void Window::entity_notified(EntityId entity) {
    if (rendered_views_.contains(entity) || views_.contains(entity)) refresh();
}

GlobalElementId Window::key_path(const ElementId& key) const {
    GlobalElementId path = id_path_;
    path.push_back(key);
    return path;
}

FocusHandle Window::keyed_focus_handle(const ElementId& key) {
    return with_element_state<FocusHandle>(key, [&](std::optional<FocusHandle> previous, Window&) {
        FocusHandle handle = previous.value_or(FocusHandle(core_.next_focus_id++));
        return std::pair{handle, handle};
    });
}

Subscription Window::keep_scoped(Subscription subscription) {
    const std::uint64_t key = next_scoped_++;
    scoped_.emplace(key, std::move(subscription));
    return Subscription([core = core_.weak_self(), id = id_, key] {
        auto live = core.lock();
        if (!live) return;
        if (Window* window = live->app().find_window(id)) window->scoped_.erase(key);
    });
}

void Window::push_text_style(const TextStyleRefinement& refinement) {
    TextStyle next = text_styles_.back();
    next.refine(refinement, rem_size_);
    text_styles_.push_back(std::move(next));
}

void Window::push_content_mask(Bounds mask) {
    if (!masks_.empty()) mask = mask.intersect(masks_.back());
    masks_.push_back(mask);
}

std::optional<Bounds> Window::content_mask() const {
    if (masks_.empty()) return std::nullopt;
    return masks_.back();
}

void Window::paint_quad(Quad quad) {
    scene_.push({std::move(quad), content_mask(), opacities_.back()});
}

void Window::paint_shadows(Bounds bounds, Corners<float> radii, const std::vector<BoxShadow>& shadows) {
    for (const BoxShadow& shadow : shadows) {
        scene_.push({Shadow{bounds, radii, shadow}, content_mask(), opacities_.back()});
    }
}

void Window::paint_glyphs(GlyphRun run) { scene_.push({std::move(run), content_mask(), opacities_.back()}); }

void Window::paint_sprite(MonoSprite sprite) {
    scene_.push({std::move(sprite), content_mask(), opacities_.back()});
}

void Window::paint_image(Bounds dest, std::optional<Bounds> clip, Corners<float> radii,
                         std::shared_ptr<const Image> image, bool grayscale) {
    if (clip && dest.intersect(*clip).empty()) return;
    scene_.push({ImageQuad{dest, clip, radii, std::move(image), grayscale}, content_mask(),
                 opacities_.back()});
}

void Window::paint_path(Path path, Hsla color) {
    if (path.empty()) return;
    scene_.push({PathFill{std::move(path), color}, content_mask(), opacities_.back()});
}

std::shared_ptr<const Image> Window::svg_raster(App& app, const std::string& path, std::uint32_t w,
                                                std::uint32_t h) {
    auto key = std::tuple{path, w, h};
    auto found = svgs_.find(key);
    if (found != svgs_.end()) return found->second;
    std::shared_ptr<const Image> image;
    auto bytes = app.assets().load(path);
    if (bytes && *bytes) {
        auto raster = rasterize_svg(**bytes, w, h);
        if (raster) image = *raster;
    }
    svgs_.emplace(std::move(key), image);
    return image;
}

void Window::begin_dump(std::string_view kind, const Bounds& b, const Style* style) {
    if (!dump_enabled_) return;
    base::JsonObject node;
    node.insert("kind", std::string(kind));
    if (!id_path_.empty()) node.insert("id", to_string(id_path_));
    node.insert("bounds", base::JsonArray{number(b.origin.x), number(b.origin.y),
                                          number(b.size.width), number(b.size.height)});
    if (style) {
        base::JsonObject s;
        if (style->background.solid) s.insert("background", color_json(*style->background.solid));
        if (style->background.gradient) s.insert("background", "gradient");
        s.insert("text_color", color_json(text_style().color));
        s.insert("opacity", number(style->opacity));
        s.insert("visible", style->visibility == Visibility::Visible);
        if (style->cursor) s.insert("cursor", cursor_name(*style->cursor));
        node.insert("style", std::move(s));
    }
    dump_stack_.push_back(std::move(node));
}

void Window::dump_text(std::string_view text) {
    if (!dump_enabled_) return;
    dump_stack_.back().as_object()->insert("text", std::string(text));
}

void Window::dump_listeners(const std::vector<std::string>& names) {
    if (!dump_enabled_ || names.empty()) return;
    base::JsonArray list;
    for (const std::string& name : names) list.push_back(name);
    dump_stack_.back().as_object()->insert("listeners", std::move(list));
}

void Window::dump_focus(const KeyContext& context, std::optional<FocusHandle> focus) {
    if (!dump_enabled_) return;
    base::JsonObject& node = *dump_stack_.back().as_object();
    if (!context.empty()) node.insert("key_context", context.text());
    if (focus) {
        node.insert("focusable", true);
        node.insert("tab_stop", focus->is_tab_stop());
        node.insert("focused", is_focused(*focus));
    }
}

void Window::dump_accessibility(const AccessibilityProps& props) {
    if (!dump_enabled_) return;
    base::JsonObject a;
    a.insert("role", std::string(role_name(props.role)));
    if (!props.label.empty()) a.insert("label", props.label);
    if (!props.description.empty()) a.insert("description", props.description);
    if (props.expanded) a.insert("expanded", *props.expanded);
    if (props.selected) a.insert("selected", *props.selected);
    if (props.checked) a.insert("checked", *props.checked);
    if (!props.value_text.empty()) a.insert("value_text", props.value_text);
    if (props.value) a.insert("value", base::JsonValue::number(*props.value));
    dump_stack_.back().as_object()->insert("accessibility", std::move(a));
}

void Window::end_dump() {
    if (!dump_enabled_) return;
    base::JsonValue node = std::move(dump_stack_.back());
    dump_stack_.pop_back();
    if (dump_stack_.empty()) {
        dump_ = std::move(node);
        return;
    }
    base::JsonObject& parent = *dump_stack_.back().as_object();
    base::JsonValue* children = parent.find("children");
    if (!children) children = &parent.insert("children", base::JsonArray{});
    children->as_array()->push_back(std::move(node));
}

// ---- App's window operations

std::vector<AnyWindowHandle> App::windows() const {
    std::vector<AnyWindowHandle> out;
    for (const auto& [id, window] : core_->windows) out.emplace_back(id);
    return out;
}

std::optional<AnyWindowHandle> App::active_window() const {
    if (!core_->active_window || !core_->windows.contains(*core_->active_window)) return std::nullopt;
    return AnyWindowHandle(*core_->active_window);
}

Window* App::find_window(WindowId id) const {
    auto found = core_->windows.find(id);
    return found == core_->windows.end() ? nullptr : found->second.get();
}

void App::refresh_windows() {
    for (auto& [id, window] : core_->windows) window->refresh();
}

Window& App::create_window(const WindowOptions& options) {
    PlatformWindowOptions p;
    p.size = options.size;
    p.origin = options.origin;
    p.min_size = options.min_size;
    p.title = options.title;
    p.app_id = options.app_id;
    p.frameless = options.transparent_title_bar;
    p.focus = options.focus;
    p.show = options.show;
    p.movable = options.movable;
    p.resizable = options.resizable;
    p.minimizable = options.minimizable;
    const WindowId id = core_->next_window_id++;
    auto window = std::make_unique<Window>(*core_, id, platform().open_window(p));
    window->set_title(options.title);
    window->set_window_button_position(options.window_button_position);
    Window& ref = *window;
    core_->windows.emplace(id, std::move(window));
    if (options.focus || !core_->active_window) core_->active_window = id;
    return ref;
}

void App::close_window(WindowId id) {
    auto found = core_->windows.find(id);
    if (found == core_->windows.end()) return;
    std::unique_ptr<Window> window = std::move(found->second);
    core_->windows.erase(found);
    if (core_->active_window == id) core_->active_window.reset();
    update([&](App&) {
        window->close_now();
        window.reset();
    });
    window_closed();
}

}  // namespace platform::ui
