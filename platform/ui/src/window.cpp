// Windows: frames, per-element state, painting, the window's own operations and the
// application's window list.

#include "platform/ui/window.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/ui/anchored.hpp"
#include "platform/ui/svg_raster.hpp"
#include "scene_marks.hpp"
#include "svg_cache.hpp"

namespace platform::ui {

Window::Window(detail::AppCore& core, WindowId id, std::unique_ptr<PlatformWindow> platform)
    : core_(core),
      id_(id),
      platform_(std::move(platform)),
      svgs_(std::make_unique<SvgCache>(svg_cache_budget)),
      last_appearance_(platform_->appearance()) {
    platform_->set_callbacks([this] { draw(); }, [this] { request_close(); }, [this] { appearance_changed(); });
    // Input that the platform hands over while an update runs (showing a modal panel inside
    // one sends the pointer's leave at once) waits for the main loop's next turn, so that no
    // listener updates an entity that is being updated.
    platform_->set_input_handler([this](const InputEvent& event) {
        if (!core_.updating()) return dispatch_input(event);
        // The closure holds the core weakly and the window by id, since either may be gone by the
        // next turn; the event is then dropped.
        core_.dispatcher()->post([core = core_.weak_self(), id = id_, event] {
            if (auto live = core.lock())
                if (Window* window = live->app().find_window(id)) window->dispatch_input(event);
        });
    });
    platform_->set_activation_handler([this] { core_.active_window = id_; });
}

Window::~Window() = default;

std::uint64_t Window::svg_cache_bytes() const { return svgs_->bytes(); }

// Asks the platform for a frame. A call made while a frame is being drawn is only noted, and
// draw() repeats it once that frame is presented.
void Window::refresh() {
    if (closed_) return;
    if (drawing_) {
        refresh_during_draw_ = true;
        return;
    }
    ++frame_requests_;
    platform_->request_frame();
}

// The callback runs at the start of the next draw(), before the tree is built, so what it changes
// shows in that same frame.
void Window::on_next_frame(Fn<void(Window&, App&)> cb) {
    next_frame_.push_back(std::move(cb));
    refresh();
}

// Builds and presents one frame: reset the per-frame state, lay out, prepaint, hit-test, paint,
// then swap the result in as rendered_. Focus changes and platform calls wait until the update is
// over and drawing_ is false again.
void Window::draw() {
    // Returns on a nested call, and when there is no root view, as after close_now().
    if (drawing_ || !root_) return;
    App& app = core_.app();
    std::optional<FocusHandle> handed_on;
    app.update([&](App&) {
        drawing_ = true;
        refresh_during_draw_ = false;
        ++frame_;
        // The list is moved out before it runs, so a callback that calls on_next_frame() again
        // lands in the following frame instead of extending this loop.
        auto callbacks = std::move(next_frame_);
        next_frame_.clear();
        for (auto& cb : callbacks) cb(*this, app);

        views_.clear();
        layout_.clear();
        layout_.set_rem_size(rem_size_);
        scene_.clear();
        // The text style, opacity and offset stacks start with one base entry, so back() is valid
        // at any depth. masks_ starts empty, which stands for no clipping.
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
        hidden_.clear();
        groups_.clear();

        AnyElement tree(AnyView(*root_).into_element());
        LayoutId root = tree.request_layout(*this, app);
        layout_.compute(root, viewport_size());
        tree.prepaint(*this, app);
        // Prepaint has to come first, as the hit test reads next_.hitboxes. Running it before
        // paint lets painting use the hover state of this frame rather than the last one.
        hit_ = hit_test(next_.hitboxes, mouse_position());
        platform_->set_cursor(hit_.cursor);
        tree.paint(*this, app);
        if (is_dragging()) {
            // The highest priority sorts the dragged view behind the rest of its batch, so it is
            // painted over them. View and pointer position are captured by value because the paint
            // runs later.
            defer_paint(std::numeric_limits<int>::max(), [view = *drag_->view, at = mouse_position()](Window& w, App& a) {
                w.paint_overlay_view(view, at, a);
            });
        }
        paint_deferred(app);
        next_accessibility_.finish();
        accessibility_ = std::make_shared<const AccessibilityTree>(std::exchange(next_accessibility_, {}));

        next_.tree = std::move(tree);
        // The old frame stays alive in previous, because the focus search below walks its nodes
        // after rendered_ has been replaced.
        const std::shared_ptr<Frame> previous = std::exchange(rendered_, std::make_shared<Frame>(std::move(next_)));
        next_ = Frame{};
        // A focused element that is no longer drawn hands the focus to its nearest ancestor that
        // still is, so that keys and the actions its surroundings dispatch keep reaching them.
        if (const std::optional<std::size_t> gone = node_of(*previous, focused_); gone && !node_of(*rendered_, focused_)) {
            // Walks up from the lost element through the old frame's parents. With a focused field
            // inside a panel inside the root, a field that vanishes gives the focus to the panel
            // if the panel has a handle that is drawn again, else the search goes on to the root.
            for (std::optional<std::size_t> at = previous->nodes[*gone].parent; at && !handed_on;
                 at = previous->nodes[*at].parent) {
                const std::optional<FocusHandle>& handle = previous->nodes[*at].focus;
                if (handle && node_of(*rendered_, handle)) handed_on = handle;
            }
        }
        // entity_notified() compares against this set until the next frame is finished.
        rendered_views_ = views_;
        end_frame();
        drawing_ = false;
    });
    if (closed_) return;  // by a step of the frame
    // A pending row_focus_ wins over the focus handed on above. The exchange clears it, so the
    // request is applied once.
    if (const std::optional<FocusHandle> row = std::exchange(row_focus_, std::nullopt))
        set_focus(*row, true);
    else if (handed_on)
        set_focus(*handed_on, focus_visible_);
    platform_->present(scene_);
    InputHandler* input = focused_input(*rendered_, focused_);
    platform_->set_text_input(input ? std::optional(input->caret) : std::nullopt);
    platform_->update_accessibility(accessibility_);
    // However many refreshes came in during the frame, they lead to one further request, made
    // after presenting.
    if (refresh_during_draw_) {
        refresh_during_draw_ = false;
        refresh();
    }
}

// The timer keeps neither the core nor the window alive; if either is gone when it fires, nothing
// happens.
void Window::refresh_after(Duration delay) {
    core_.dispatcher()->post_after(delay, [core = core_.weak_self(), id = id_] {
        auto live = core.lock();
        if (!live) return;
        if (Window* window = live->app().find_window(id)) window->refresh();
    });
}

// Paints a view floating near a point, outside the main tree's layout. The view gets its own
// layout root, is measured, and is then moved to where place_anchored() puts it.
void Window::paint_overlay_view(const AnyView& view, Point near, App& app) {
    // Laid out at its content size within the window: an absolute box in a window-sized root
    // shrinks to fit what it holds.
    const Size viewport = viewport_size();
    // Its own text style: a tooltip inherits nothing (no nowrap, no weight) from its control.
    text_styles_.push_back(TextStyle{});
    // root_style is read again after box_style has been appended, so overlay_styles_ must be a
    // container whose references survive growth.
    Style& root_style = overlay_styles_.emplace_back();
    root_style.width = px(viewport.width);
    root_style.height = px(viewport.height);
    Style& box_style = overlay_styles_.emplace_back();
    box_style.position = Position::Absolute;
    box_style.inset.left = px(0);
    box_style.inset.top = px(0);
    AnyElement element = AnyView(view).into_element();
    const LayoutId child = element.request_layout(*this, app);
    const LayoutId box = layout_.add_node(box_style, {child});
    const LayoutId root = layout_.add_node(root_style, {box});
    layout_.compute(root, viewport);
    const Bounds laid = layout_.bounds(child);
    const Point at = place_anchored(near, laid.size, Corner::TopLeft, AnchoredFit::SnapToWindow, viewport);
    // Overlays stay out of the element dump, which describes the main tree; the former setting is
    // put back after painting.
    const bool dumping = std::exchange(dump_enabled_, false);
    // `near` is in window coordinates, whatever offset the caller paints under.
    push_offset(at - laid.origin - offsets_.back());
    element.prepaint(*this, app);
    element.paint(*this, app);
    pop_offset();
    dump_enabled_ = dumping;
    text_styles_.pop_back();
    // The frame takes the element over, so it lives on after this call along with the rest of the
    // frame.
    next_.overlays.push_back(std::move(element));
}

// Saves the id path, text style, offset and dispatch node of the caller for the later paint. Mask
// and opacity are not saved: deferred content is painted unclipped and at full opacity, so a menu
// can reach out of a clipped box.
void Window::defer_paint(int priority, Fn<void(Window&, App&)> paint) {
    deferred_.push_back({priority, id_path_, text_style(), offsets_.back(), node_stack_.back(), std::move(paint)});
}

void Window::paint_deferred(App& app) {
    // Deferred elements may defer more; those follow in the same order.
    while (!deferred_.empty()) {
        // The batch is moved out first, because a paint may append to deferred_ while the loop
        // runs.
        auto batch = std::move(deferred_);
        deferred_.clear();
        // Lower priorities paint first and so end up underneath. The stable sort keeps the calling
        // order among equals: priorities 1, 0, 1 run as second, first, third.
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

// Drops the state of elements that this frame did not touch. An element left out for a single
// frame therefore starts afresh when it returns.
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

// An explicit choice overrides the desktop; System falls through to what the platform reports.
Appearance Window::appearance() const {
    switch (appearance_choice_) {
        case AppearanceChoice::Light: return Appearance::Light;
        case AppearanceChoice::Dark: return Appearance::Dark;
        case AppearanceChoice::System: break;
    }
    return platform_->appearance();
}

// Goes through the same comparison as a desktop change, so choosing Dark on a desktop that is
// already dark notifies nobody.
void Window::set_appearance(AppearanceChoice choice) {
    appearance_choice_ = choice;
    appearance_changed();
}

void Window::apply_options(const WindowOptions& options) {
    button_position_ = options.window_button_position;
    movable_ = options.movable;
    minimizable_ = options.minimizable;
}

void Window::appearance_changed() {
    // Desktops report palette and theme changes that leave light or dark as it was.
    if (appearance() == last_appearance_) return;
    // Stored before the observers run, so a nested change that ends in the same appearance returns
    // early instead of notifying again.
    last_appearance_ = appearance();
    core_.app().update([&](App& app) {
        appearance_observers_.call(0, [&](auto& cb) { return cb(*this, app); });
    });
    refresh();
}

// The new size reaches the layout in the next draw(), which passes it on before laying out.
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

// Deferred, so the window is not closed in the middle of its own code. It goes by id, and
// close_window() ignores an id that has already gone, so calling this twice is harmless.
void Window::remove() {
    core_.app().defer([id = id_](App& app) { app.close_window(id); });
}

// The should_close_ callback can refuse by returning false; without one the window closes.
void Window::request_close() {
    bool close = true;
    if (should_close_) close = core_.app().update([&](App& app) { return should_close_(*this, app); });
    if (close) remove();
}

// Releases what the window holds while the object itself lives on in closed_windows. closed_ is
// set first, so a refresh() set off by the releases below does nothing.
void Window::close_now() {
    closed_ = true;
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
    drag_.reset();
    // Without a root, a draw() that still arrives returns at once.
    root_.reset();
}

void Window::entity_notified(EntityId entity) {
    // Checks the last finished frame and the views gathered for the current one, so an entity that
    // changes while it is being drawn still gets another frame.
    if (rendered_views_.contains(entity) || views_.contains(entity)) refresh();
}

// The first use of a key creates a handle and later uses get the same one back, so focus survives
// the rebuilding of the elements. The pair holds the handle twice: as the state to keep and as the
// result.
FocusHandle Window::keyed_focus_handle(const ElementId& key) {
    return with_element_state<FocusHandle>(key, [&](std::optional<FocusHandle> previous, Window&) {
        FocusHandle handle = previous ? *previous : core_.app().new_focus_handle();
        return std::pair{handle, handle};
    });
}

// The window owns the subscription, and the returned one merely erases it by key. Whichever ends
// first, the window or the caller's handle, ends the subscription; a handle dropped after the
// window has closed finds nothing to erase.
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
    // Refines a copy of the current style, so the enclosing style is back once this one is popped.
    TextStyle next = text_styles_.back();
    next.refine(refinement, rem_size_);
    text_styles_.push_back(std::move(next));
}

void Window::push_content_mask(Bounds mask) {
    // Nested masks can only shrink: a mask spanning x 50 to 150 inside one spanning 0 to 100
    // becomes 50 to 100.
    if (!masks_.empty()) mask = mask.intersect(masks_.back());
    masks_.push_back(mask);
}

std::optional<Bounds> Window::content_mask() const {
    if (masks_.empty()) return std::nullopt;
    return masks_.back();
}

namespace {

// Into the scene unless its content mask cuts it away whole: what an overflow-hidden box
// clips off, a timeline's clips scrolled out of sight, costs the scene and its raster nothing.
void push_shown(Scene& scene, Primitive primitive) {
    if (!masked_away(primitive)) scene.push(std::move(primitive));
}

}  // namespace

void Window::paint_quad(Quad quad) {
    // The mask and opacity in force now are stored with the primitive, so later pushes and pops do
    // not affect it.
    push_shown(scene_, {std::move(quad), content_mask(), opacities_.back()});
}

void Window::paint_shadows(Bounds bounds, Corners<float> radii, const std::vector<BoxShadow>& shadows) {
    for (const BoxShadow& shadow : shadows) {
        push_shown(scene_, {Shadow{bounds, radii, shadow}, content_mask(), opacities_.back()});
    }
}

void Window::paint_glyphs(GlyphRun run) { push_shown(scene_, {std::move(run), content_mask(), opacities_.back()}); }

void Window::paint_sprite(MonoSprite sprite) {
    push_shown(scene_, {std::move(sprite), content_mask(), opacities_.back()});
}

void Window::paint_image(Bounds dest, std::optional<Bounds> clip, Corners<float> radii,
                         std::shared_ptr<const Image> image, bool grayscale) {
    if (clip && dest.intersect(*clip).empty()) return;
    push_shown(scene_, {ImageQuad{dest, clip, radii, std::move(image), grayscale}, content_mask(),
                        opacities_.back()});
}

void Window::paint_path(Path path, Hsla color) {
    if (path.empty()) return;
    push_shown(scene_, {PathFill{std::move(path), color}, content_mask(), opacities_.back()});
}

// Returns the cached raster for this path and exact size, making it on the first request. The
// result is null if the asset cannot be loaded or rasterized, so callers must check it.
std::shared_ptr<const Image> Window::svg_raster(App& app, const std::string& path, std::uint32_t w,
                                                std::uint32_t h) {
    SvgCache::Key key{path, w, h};
    std::shared_ptr<const Image> image;
    if (svgs_->find(key, image)) return image;
    auto bytes = app.assets().load(path);
    if (bytes && *bytes) {
        auto raster = rasterize_svg(**bytes, w, h);
        if (raster) image = *raster;
    }
    // Failures are inserted too, as a null image, so a missing file is not loaded again on each
    // frame while its entry stays cached.
    svgs_->insert(std::move(key), image);
    return image;
}

// ---- App's window operations

std::vector<AnyWindowHandle> App::windows() const {
    std::vector<AnyWindowHandle> out;
    for (const auto& [id, window] : core_->windows) out.emplace_back(id);
    return out;
}

std::optional<AnyWindowHandle> App::active_window() const {
    // The stored id is checked against the list, so an id whose window has been closed counts as
    // no active window.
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
    // Ids count up and are not reused, so a delayed callback holding an old id cannot reach a
    // newer window by mistake.
    const WindowId id = core_->next_window_id++;
    auto window = std::make_unique<Window>(*core_, id, platform().open_window(p));
    window->set_title(options.title);
    window->apply_options(options);
    Window& ref = *window;
    core_->windows.emplace(id, std::move(window));
    // With no active window yet, a new one becomes active even if it did not ask for focus.
    if (options.focus || !core_->active_window) core_->active_window = id;
    return ref;
}

// Takes the window off the list at once but destroys it later, since one of its own methods may be
// what led here and still be on the stack.
void App::close_window(WindowId id) {
    auto found = core_->windows.find(id);
    if (found == core_->windows.end()) return;
    // Ownership moves out before the erase, which would otherwise destroy the window on the spot.
    std::unique_ptr<Window> window = std::move(found->second);
    core_->windows.erase(found);
    if (core_->active_window == id) core_->active_window.reset();
    update([&](App&) { window->close_now(); });
    core_->closed_windows.push_back(std::move(window));
    // The objects are freed on a later turn of the main loop, after the calls now running have
    // returned.
    core_->dispatcher()->post([weak = core_->weak_self()] {
        if (auto core = weak.lock()) core->app().update([&](App&) { core->closed_windows.clear(); });
    });
    window_closed();
}

}  // namespace platform::ui
